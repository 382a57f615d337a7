#include "app/Form1.h"

#include "shared/Product.h"
#include "shared/Align.h"
#include "shared/Calendar.h"
#include "history/DateRangeFrame.h"
#include "history/HistoryBuilder.h"
#include "history/HistoryListModel.h"
#include "history/PlanLines.h"
#include "history/ScreenLayout.h"
#include "history/TipsFrame.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "platform/Fonts.h"
#include "shared/Locale.h"
#include "platform/ScreenInfo.h"
#include "platform/Tray.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QWindowStateChangeEvent>

namespace horodial {

namespace {

constexpr int kDataRole = Qt::UserRole; // record or plan number

QColor fromBgr(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QFont fixedFont(double points) {
    return fixedPitchFont(points);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

Form1::Form1(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(product::idleCaption());
    buildControls();
    buildMenus();
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { sessionEnding(); });
}

Form1::~Form1() = default;

int Form1::px(int twips) const {
    const int tpp = m_ctx.screen != nullptr ? std::max(1, m_ctx.screen->twipsPerPixel()) : 15;
    return (twips + tpp / 2) / tpp;
}

void Form1::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

void Form1::setTwipsLeft(QWidget* w, int left) {
    w->move(px(left), w->y());
}
void Form1::setTwipsTop(QWidget* w, int top) {
    w->move(w->x(), px(top));
}
void Form1::setTwipsWidth(QWidget* w, int width) {
    w->resize(std::max(0, px(width)), w->height());
}
void Form1::setTwipsHeight(QWidget* w, int height) {
    w->resize(w->width(), std::max(0, px(height)));
}

int Form1::twipsWidth(const QWidget* w) const {
    const int tpp = m_ctx.screen != nullptr ? std::max(1, m_ctx.screen->twipsPerPixel()) : 15;
    return w->width() * tpp;
}

void Form1::setFontSize(QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

void Form1::setBackground(QWidget* w, quint32 bgr) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fromBgr(bgr));
    w->setPalette(p);
}

void Form1::setForeground(QWidget* w, quint32 bgr) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fromBgr(bgr));
    w->setPalette(p);
}

void Form1::buildControls() {
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas);

    // Plan lines: name and time left, the bar under it, the running connection's
    // segment and the reset-day box.
    Label74 = makeLabel(canvas, "Label74", QStringLiteral("RAZ"));
    place(Label74, 7900, 480, 400, 240);
    Label75 = makeLabel(canvas, "Label75");
    place(Label75, 8540, 150, 5535, 260);
    Label7 = makeLabel(canvas, "Label7");
    Label18 = makeLabel(canvas, "Label18");
    place(Label18, 8540, 480, 5535, 260);
    setBackground(Label7, 8421504);
    Label7->setVisible(false);
    Label18->setVisible(false);
    for (int i = 0; i < 6; ++i) {
        PlanLine& line = m_lines[static_cast<std::size_t>(i)];
        const int top = 840 + i * 420;
        line.Label16 = makeLabel(canvas, "Label16");
        line.Label16->setObjectName(QStringLiteral("Label16_%1").arg(i));
        line.Label17 = makeLabel(canvas, "Label17");
        line.Label17->setObjectName(QStringLiteral("Label17_%1").arg(i));
        line.Label9 = makeLabel(canvas, "Label9");
        line.Label9->setObjectName(QStringLiteral("Label9_%1").arg(i));
        line.Label9->setAttribute(Qt::WA_TranslucentBackground);
        line.Label69 = makeLabel(canvas, "Label69");
        line.Label69->setObjectName(QStringLiteral("Label69_%1").arg(i));
        line.Label69->setAlignment(Qt::AlignCenter);
        place(line.Label9, 8540, top, 5535, 300);
        place(line.Label16, 8540, top, 5535 - 45, 300);
        place(line.Label17, 8540, top, 0, 300);
        place(line.Label69, 8000, top, 400, 300);
        setBackground(line.Label17, colour::kPurple);
        for (QWidget* w :
             {static_cast<QWidget*>(line.Label9), static_cast<QWidget*>(line.Label16),
              static_cast<QWidget*>(line.Label17), static_cast<QWidget*>(line.Label69)}) {
            w->setVisible(false);
        }
    }

    Frame9 = new QFrame(canvas);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    Frame9->setFrameShape(QFrame::StyledPanel);
    place(Frame9, 8540, 0, 4000, 1200);
    auto* product = makeLabel(Frame9, "Frame9Title", QStringLiteral("Horodial"));
    QFont big = product->font();
    big.setPointSize(20);
    big.setBold(true);
    product->setFont(big);
    product->setGeometry(px(900), px(300), px(3000), px(600));
    auto* icon = makeLabel(Frame9, "Frame9Icon");
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setGeometry(px(200), px(300), px(600), px(600));

    // Last-connection strip.
    Frame6 = new QFrame(canvas);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::StyledPanel);
    place(Frame6, 400, 20, 7000, 330);
    Label13 = makeLabel(Frame6, "Label13", QStringLiteral("Depuis :"));
    Label23 = makeLabel(Frame6, "Label23");
    auto* de = makeLabel(Frame6, "LabelDe", QStringLiteral("de :"));
    Label21 = makeLabel(Frame6, "Label21");
    auto* a = makeLabel(Frame6, "LabelA", QString::fromUtf8("à :"));
    Label22 = makeLabel(Frame6, "Label22");
    int left = 60;
    for (auto [w, width] : {std::pair<QLabel*, int>{Label13, 900},
                            {Label23, 1500},
                            {de, 450},
                            {Label21, 1100},
                            {a, 350},
                            {Label22, 1300}}) {
        w->setGeometry(px(left), px(40), px(width), px(250));
        left += width;
    }
    for (QLabel* w : {Label23, Label21, Label22}) {
        w->setFont(fixedFont(8.25));
    }

    // History view.
    // The filters sit on one row: each heading left of its list.
    Label35 = makeLabel(canvas, "Label35", QStringLiteral("Affichage F.A.I."));
    place(Label35, 420, 3255, 1500, 330);
    Combo3 = new QComboBox(canvas);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    place(Combo3, 1950, 3255, 2700, 330);
    Label36 = makeLabel(canvas, "Label36", QStringLiteral("Dates"));
    place(Label36, 4800, 3255, 600, 330);
    Combo4 = new QComboBox(canvas);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    place(Combo4, 5400, 3255, 2300, 330);
    Combo4->addItem(QStringLiteral("Mois actuel"), 0);
    Combo4->addItem(QStringLiteral("Choix"), 1);
    Combo4->addItem(QStringLiteral("Toutes"), 2);
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(Combo4, &QComboBox::activated, this, [this](int) { Combo4_Click(); });

    const QString heading = QStringLiteral(" Date     Durée      F.A.I.");
    Label40 = makeLabel(canvas, "Label40", heading);
    Label39 = makeLabel(canvas, "Label39", heading);
    Label70 = makeLabel(canvas, "Label70", heading);
    for (QLabel* h : {Label40, Label39, Label70}) {
        h->setFont(fixedFont(10));
        h->setVisible(false);
        place(h, 420, 4100, 10000, 280);
    }

    List2 = new QListView(canvas);
    List2->setObjectName(QStringLiteral("List2"));
    m_list2Model = new HistoryListModel(List2);
    List2->setModel(m_list2Model);
    List2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List2->setFont(fixedFont(16));
    // Every line has the same height: the view need not measure each one.
    List2->setUniformItemSizes(true);
    place(List2, 420, 4410, 10500, 6150);
    List3 = new QListWidget(canvas);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setFont(fixedFont(14));
    place(List3, 420, 840, 7000, 2700);
    Label68 = makeLabel(canvas, "Label68");
    place(Label68, 5320, 4100, 2600, 300);

    Frame3 = new DateRangeFrame(*m_ctx.dialogs, m_ctx.clock->today().year(), canvas);
    Frame3->setVisible(false);
    place(Frame3, 8000, 0, 6100, 2875);
    connect(Frame3, &DateRangeFrame::launchRequested, this, [this] { chartar(); });
    connect(Frame3, &DateRangeFrame::closeRequested, this, [this] { setDateFilter(0); });

    Frame5 = new TipsFrame(canvas);
    Frame5->setVisible(false);
    place(Frame5, 420, 4410, 10500, 3000);

    Text7 = new QLineEdit(canvas);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setGeometry(-100, -100, 10, 10);
}

void Form1::buildMenus() {
    m_fichier = menuBar()->addMenu(QStringLiteral("Fichier"));
    m_fichier->setObjectName(QStringLiteral("fichier"));
    nvfai = m_fichier->addAction(QStringLiteral("F.A.I. (Forfait)"));
    nvfai->setObjectName(QStringLiteral("nvfai"));
    nvfai->setShortcut(Qt::Key_F2);
    connect(nvfai, &QAction::triggered, this, &Form1::nvfai_Click);
    qui = m_fichier->addAction(QStringLiteral("Quitter"));
    qui->setObjectName(QStringLiteral("qui"));
    qui->setShortcut(Qt::Key_F4);
    connect(qui, &QAction::triggered, this, &Form1::qui_Click);

    m_options = menuBar()->addMenu(QStringLiteral("Options"));
    m_options->setObjectName(QStringLiteral("options"));
    tailcran = m_options->addMenu(QString::fromUtf8("Taille écran"));
    tailcran->setObjectName(QStringLiteral("tailcran"));
    m_tailcranAction = tailcran->menuAction();
    grandi = tailcran->addAction(QStringLiteral("Normale"));
    grandi->setObjectName(QStringLiteral("grandi"));
    grandi->setCheckable(true);
    grandi->setChecked(true);
    connect(grandi, &QAction::triggered, this, [this] { grandi_Click(); });
    ptit = tailcran->addAction(QStringLiteral("Plus petite"));
    ptit->setObjectName(QStringLiteral("ptit"));
    ptit->setCheckable(true);
    connect(ptit, &QAction::triggered, this, [this] { ptit_Click(); });
    rgt = m_options->addSeparator();
    rgt->setObjectName(QStringLiteral("rgt"));
    affiinv = m_options->addAction(QString::fromUtf8("Affichage inversé"));
    affiinv->setObjectName(QStringLiteral("affiinv"));
    affiinv->setCheckable(true);
    connect(affiinv, &QAction::triggered, this, [this] { affiinv_Click(); });

    mnusystray = new QMenu(this);
    mnusystray->setObjectName(QStringLiteral("mnusystray"));
    mnurestor = mnusystray->addAction(QStringLiteral("Restaurer"));
    mnurestor->setObjectName(QStringLiteral("mnurestor"));
    connect(mnurestor, &QAction::triggered, this, &Form1::mnurestor_Click);
    mnured = mnusystray->addAction(QString::fromUtf8("Réduire"));
    mnured->setObjectName(QStringLiteral("mnured"));
    connect(mnured, &QAction::triggered, this, &Form1::mnured_Click);
    mnuquit = mnusystray->addAction(QStringLiteral("Quitter Horodial"));
    mnuquit->setObjectName(QStringLiteral("mnuquit"));
    connect(mnuquit, &QAction::triggered, this, &Form1::mnuquit_Click);
}

void Form1::loadFailure(const QString& what, int code) {
    // Every step of the load runs under one rule: the error number alone, then the next step.
    Q_UNUSED(what);
    m_ctx.dialogs->inform(QString::number(code));
}

// ---- Load step ----

void Form1::load() {
    // The second copy and the data folder are settled by the application before
    // the window loads; the tray icon comes first.
    if (m_ctx.tray != nullptr) {
        m_ctx.tray->setClickHandler([this](int code) { trayClicked(code); });
        m_ctx.tray->add(QStringLiteral("Horodial"));
    }

    mnured->setVisible(false);
    m_tailcranAction->setVisible(true);
    rgt->setVisible(true);

    const int height = m_ctx.screen != nullptr ? m_ctx.screen->heightTwips() : 11520;
    const ScreenClass screenKind = screenClass(height);
    m_resol = screenKind.resol;
    m_ctx.resol = m_resol;
    if (!screenKind.showSizeMenu) {
        m_tailcranAction->setVisible(false);
        rgt->setVisible(false);
    }
    TailleEcran(m_resol);

    const QDate today = m_ctx.clock->today();
    Label75->setText(longDateText(today));
    m_faidef = 0;
    m_label76 = 0;

    PlanFiles plans(m_ctx.apppath);
    if (auto e = plans.ensureExist()) {
        loadFailure(e.text, e.code);
    }
    if (auto e = AssocFile(m_ctx.apppath).ensureExists()) {
        loadFailure(e.text, e.code);
    }
    auto count = plans.readCount();
    if (!count.ok()) {
        loadFailure(count.error().text, count.error().code);
    }
    m_nbfai = count.valueOr(0);
    if (m_nbfai <= 0) {
        // No plan yet: the plan window takes over; the tray icon stays.
        m_ctx.versfai = 1;
        m_loaded = true;
        if (m_ctx.openPlanWindow) {
            m_ctx.openPlanWindow(true);
        }
        return;
    }

    loadPlans();

    // Dates and lists.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label21->clear();
    Label22->clear();
    applyTodayLabels();
    m_label10 = -1;
    QCoreApplication::processEvents();

    m_nomaj = true;
    Combo4->setCurrentIndex(0);
    Combo4_Click();
    Combo3->setCurrentIndex(Combo3->count() - 1);
    Combo3_Click();
    m_nomaj = false;
    QCoreApplication::processEvents();

    QCoreApplication::processEvents();
    if (m_ctx.retourfai == 0 && m_ctx.tray != nullptr && m_ctx.tray->available()) {
        setWindowState(windowState() | Qt::WindowMinimized);
    }

    Label13->setText(QString::fromUtf8("Dernière : "));
    chartar();
    QApplication::restoreOverrideCursor();

    if (m_ctx.retourfai == 1) {
        showInState(m_etatfen);
    } else if (m_ctx.tray == nullptr || !m_ctx.tray->available()) {
        // Without a notification area the window is the only way in: keep it shown.
        showInState(m_etatfen);
    } else {
        hide();
    }
    m_ctx.retourfai = 0;

    for (const PlanLine& line : m_lines) {
        line.Label69->setAutoFillBackground(false);
    }
    m_loaded = true;
}

bool Form1::loadPlans() {
    PlanFiles plans(m_ctx.apppath);
    auto snapshot = plans.readAll();
    if (!snapshot.ok()) {
        loadFailure(snapshot.error().text, snapshot.error().code);
        return false;
    }
    const PlanFiles::Snapshot& s = snapshot.value();
    m_faidef = s.faidef;

    // A live plan without a reset day gets the 1st of the month, written back at once.
    bool repair = false;
    for (const auto& p : s.plans) {
        repair = repair || (p.live() && p.resetDay.isEmpty());
    }
    if (repair) {
        if (auto e = plans.repairResetDays()) {
            loadFailure(e.text, e.code);
        }
    }

    m_activePlans = activePlansFrom(s);

    Combo3->clear();
    int listed = 0;
    int lastNum = 0;
    for (const auto& p : s.plans) {
        if (!p.live()) {
            continue;
        }
        Combo3->addItem(p.rec.nom, int(p.rec.num));
        lastNum = p.rec.num;
        ++listed;
        if (p.n == m_faidef) {
            m_label76 = listed;
        }
    }
    Combo3->addItem(QString(), lastNum + 1);
    Combo3->addItem(QStringLiteral("Tous"), 0);
    m_label77 = listed;

    const int activeCount = static_cast<int>(m_activePlans.lines.size());
    Label74->setVisible(activeCount > 0);
    Frame9->setVisible(activeCount == 0);
    for (int k = 0; k < 6; ++k) {
        const PlanLine& line = m_lines[static_cast<std::size_t>(k)];
        const bool shown = k < activeCount;
        line.Label9->setVisible(shown);
        line.Label16->setVisible(shown);
        line.Label69->setVisible(shown);
        line.Label17->setVisible(false);
        if (shown) {
            const auto& a = m_activePlans.lines[static_cast<std::size_t>(k)];
            line.Label9->setText(startupPlanCaption(a));
            line.Label16->resize(line.Label9->width(), line.Label16->height());
            line.Label69->setText(resetDayText(m_activePlans, k + 1));
        }
    }
    if (activeCount > 0) {
        Label18->setVisible(true);
        Label7->setVisible(true);
        defidate();
    }
    return true;
}

void Form1::applyTodayLabels() {
    const QDate today = m_ctx.clock->today();
    m_label67 = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    m_label6 = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    m_label8 = QString::number(today.year());
}

// ---- History ----

void Form1::chartar() {
    ++m_chartarRuns;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list2Model->clear();
    m_list1.clear();

    auto log = LogFile(m_ctx.apppath).readAll();
    auto plans = PlanFiles(m_ctx.apppath).readAll();
    if (!log.ok() || !plans.ok()) {
        const StoreError& e = !log.ok() ? log.error() : plans.error();
        m_ctx.dialogs->inform(QString::number(e.code));
        m_ctx.dialogs->inform(e.text);
        QApplication::restoreOverrideCursor();
        return;
    }

    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.planFilter = m_label10;
    in.mode = static_cast<DateMode>(m_option3);
    in.rangeStart = Frame3->state().rangeStart();
    in.rangeEnd = Frame3->state().rangeEnd();
    in.todayDay = m_label67.toInt();
    in.todayMonth = m_label6.toInt();
    in.todayYear = m_label8.toInt();
    in.active = &m_activePlans;
    in.resol = m_resol;
    in.barFullWidth = twipsWidth(m_lines[0].Label9) - 45;

    QCoreApplication::processEvents();
    const HistoryResult r = buildHistory(in);

    m_list2Model->setLines(r.list2);
    List3->clear();
    for (const ListLine& line : r.list3) {
        auto* item = new QListWidgetItem(line.text, List3);
        item->setData(kDataRole, line.data);
    }
    setTwipsWidth(List2, r.list2Width);
    affiinv->setChecked(r.invertedChecked);
    for (int k = 0; k < 6; ++k) {
        const BarUpdate& bar = r.bars[static_cast<std::size_t>(k)];
        if (!bar.updated) {
            continue;
        }
        const PlanLine& line = m_lines[static_cast<std::size_t>(k)];
        line.Label9->setText(bar.caption);
        setForeground(line.Label9, bar.whiteText ? 0xFFFFFF : 0);
        setTwipsWidth(line.Label16, static_cast<int>(bar.width));
        setBackground(line.Label16, bar.colour);
    }
    m_list1 = r.list1;
    Label68->setText(r.label68);
    QApplication::restoreOverrideCursor();
}

void Form1::affiinv_Click() {
    LogFile log(m_ctx.apppath);
    auto ordre = log.readOrdre();
    if (!ordre.ok()) {
        m_ctx.dialogs->inform(QString::number(ordre.error().code));
        return;
    }
    const qint16 next = ordre.value() == 0 ? 1 : 0;
    if (auto e = log.writeOrdre(next)) {
        m_ctx.dialogs->inform(QString::number(e.code) + QStringLiteral(" : ") + e.text);
        affiinv->setChecked(ordre.value() == 1);
        return;
    }
    affiinv->setChecked(next == 1);
    m_list2Model->setLines(afficon(m_list2Model->lines(), next));
}

void Form1::Combo3_Click() {
    if (Combo3->currentIndex() < 0 && Combo3->count() > 0) {
        Combo3->setCurrentIndex(Combo3->count() - 1);
    }
    m_label10 = Combo3->currentData(kDataRole).toInt() - 1;
    QCoreApplication::processEvents();
    if (!m_nomaj) {
        chartar();
    }
    QCoreApplication::processEvents();
}

void Form1::Combo4_Click() {
    m_label34 = Combo4->currentData(kDataRole).toInt();
    Option3_Click(m_label34);
    if (m_label34 != 1 && !m_nomaj) {
        chartar();
    }
}

void Form1::setDateFilter(int index) {
    Combo4->setCurrentIndex(index);
    Combo4_Click();
}

void Form1::Option3_Click(int index) {
    m_option3 = index;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (index == 1) {
        const QDate today = m_ctx.clock->today();
        Frame3->open(today.month(), today.year());
        Frame3->setVisible(true);
        Frame3->raise();
    } else {
        Frame3->setVisible(false);
    }
    QApplication::restoreOverrideCursor();
}

void Form1::defidate() {
    const QDate today = m_ctx.clock->today();
    const DayDisplay d = horodial::defidate(today, m_resol, twipsWidth(Label18));
    Label18->setText(d.label18);
    Label7->setGeometry(Label18->x(), Label18->y(), px(static_cast<int>(d.label7Width)),
                        Label18->height());
    Label7->stackUnder(Label18);
    m_label32 = shortDateText(today);
    Label75->setText(longDateText(today));
}

// ---- Layouts ----

void Form1::TailleEcran(int taille) {
    LogFile log(m_ctx.apppath);
    const qint16 stored = log.readTailecr().valueOr(0);
    const LayoutDecision d = decideLayout(taille, stored, m_resol);
    m_etatfen = d.etatfen == WindowState::Maximised ? Qt::WindowMaximized : Qt::WindowNoState;
    if (d.normalWidth && d.normalHeight) {
        setWindowState(Qt::WindowNoState);
        resize(px(*d.normalWidth), px(*d.normalHeight));
    }
    grandi->setChecked(d.normaleChecked);
    ptit->setChecked(d.plusPetiteChecked);
    if (d.writeTailecr) {
        if (auto e = log.writeTailecr(*d.writeTailecr)) {
            m_ctx.dialogs->inform(QString::number(e.code));
        }
    }
    applyLayout(d.layout);
}

void Form1::applyPlacement(QWidget* w, const Placement& p) {
    if (p.left) {
        setTwipsLeft(w, *p.left);
    }
    if (p.top) {
        setTwipsTop(w, *p.top);
    }
    if (p.width) {
        setTwipsWidth(w, *p.width);
    }
    if (p.height) {
        setTwipsHeight(w, *p.height);
    }
    if (p.fontSize) {
        setFontSize(w, *p.fontSize);
    }
}

void Form1::applyLayout(int layout) {
    const CommonPlacement common = commonPlacement();
    applyPlacement(Frame9, common.frame9);
    applyPlacement(Frame6, common.frame6);
    applyPlacement(List3, common.list3);
    Text7->setAutoFillBackground(false);

    const LayoutPlacement l = layoutPlacement(layout);
    applyPlacement(List2, l.list2);
    applyPlacement(List3, l.list3);
    QLabel* heading = l.heading == ColumnHeading::Label40   ? Label40
                      : l.heading == ColumnHeading::Label39 ? Label39
                                                            : Label70;
    for (QLabel* h : {Label40, Label39, Label70}) {
        h->setVisible(h == heading && List2->isVisibleTo(this));
    }
    m_heading = heading;
    applyPlacement(heading, l.headingLabel);
    heading->setFont(List2->font());
    applyPlacement(Frame3, l.frame3);
    applyPlacement(m_lines[0].Label9, l.label9First);
    applyPlacement(m_lines[0].Label69, l.label69First);
    applyPlacement(Label74, l.label74);
    applyPlacement(Label68, l.label68);
    applyPlacement(Label75, l.label75);
    applyPlacement(Combo3, l.filters);
    applyPlacement(Combo4, l.filters);
    for (QWidget* w : {static_cast<QWidget*>(Label35), static_cast<QWidget*>(Label36)}) {
        w->setGeometry(w->x(), Combo3->y(), w->width(), Combo3->height());
    }
    // The connection count stands just below the history list.
    Label68->move(Label68->x(), List2->y() + List2->height() + px(40));
    applyPlacement(Frame6, l.frame6);
    applyPlacement(Frame9, l.frame9);

    // Every plan line follows the first one; the bar is the label's width less a margin.
    const PlanLine& first = m_lines[0];
    for (PlanLine& line : m_lines) {
        line.Label9->setGeometry(first.Label9->x(), line.Label9->y(), first.Label9->width(),
                                 first.Label9->height());
        line.Label9->setFont(first.Label9->font());
        line.Label69->move(first.Label69->x(), line.Label69->y());
        line.Label16->setGeometry(line.Label9->x(), line.Label9->y(),
                                  std::max(0, line.Label9->width() - px(kBarMargin)),
                                  line.Label9->height());
        line.Label17->setGeometry(line.Label16->x(), line.Label16->y(), line.Label17->width(),
                                  line.Label16->height());
        line.Label16->lower();
    }
    // The day bar takes the days-left label's place, then the label follows the plan lines.
    Label7->setGeometry(Label18->x(), Label18->y(), Label18->width(), Label18->height());
    Label18->setGeometry(first.Label9->x(), Label18->y(), first.Label9->width(), Label18->height());
    Label7->stackUnder(Label18); // the text reads over its bar
    Frame6->move(Frame6->x(), px(20));
}

void Form1::grandi_Click() {
    if (!ptit->isChecked()) {
        grandi->setChecked(true); // already in force: nothing changes
        return;
    }
    if (auto e = LogFile(m_ctx.apppath).writeTailecr(static_cast<qint16>(m_resol))) {
        m_ctx.dialogs->inform(QString::number(e.code) + QStringLiteral(" : ") + e.text);
        grandi->setChecked(false);
        return;
    }
    TailleEcran(m_resol);
    defidate();
    setWindowState(m_etatfen);
    if (connectionUp()) {
        m_redebit = 1;
    }
    ptit->setEnabled(true);
    grandi->setChecked(true);
    ptit->setChecked(false);
    chartar();
}

void Form1::ptit_Click() {
    if (!grandi->isChecked()) {
        ptit->setChecked(true);
        return;
    }
    const std::optional<int> smallerSize = smallerLayout(m_resol);
    if (!smallerSize) {
        ptit->setChecked(false);
        return;
    }
    const int smaller = *smallerSize;
    if (auto e = LogFile(m_ctx.apppath).writeTailecr(static_cast<qint16>(smaller))) {
        m_ctx.dialogs->inform(QString::number(e.code) + QStringLiteral(" : ") + e.text);
        ptit->setChecked(false);
        return;
    }
    TailleEcran(smaller);
    defidate();
    chartar();
    if (connectionUp()) {
        m_redebit = 1;
    }
}

// ---- Tray and window state ----

namespace {
// Changing a window's flags hides it; a window that was shown is shown again,
// a hidden one stays hidden, as moving it in the stacking order leaves it.
void setStaysOnTop(QWidget* w, bool on) {
    const bool wasVisible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}
} // namespace

void Form1::showInState(Qt::WindowStates state) {
    setWindowState(state);
    show();
    if (state & Qt::WindowMaximized) {
        // Without a window manager the maximised state alone leaves the size as it was.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            if (frameGeometry().width() < area.width() / 2) {
                setGeometry(area);
                setWindowState(state);
            }
        }
    }
}

void Form1::premplan() {
    setStaysOnTop(this, true);
}

void Form1::normplan() {
    setStaysOnTop(this, false);
}

void Form1::showFromTray() {
    showInState(m_etatfen);
    premplan();
    normplan();
    activateWindow();
    Text7->setFocus();
    QCoreApplication::processEvents();
}

void Form1::hideToTray() {
    hide();
    mnurestor->setVisible(true);
    mnured->setVisible(false);
}

void Form1::trayClicked(int code) {
    switch (code) {
    case Tray::LeftButtonDown:
        showFromTray();
        break;
    case Tray::LeftDoubleClick:
        premplan();
        normplan();
        activateWindow();
        break;
    case Tray::RightButtonUp:
        if (m_ctx.tray != nullptr) {
            m_ctx.tray->popUp(mnusystray);
        }
        QCoreApplication::processEvents();
        break;
    default:
        break;
    }
}

void Form1::mnurestor_Click() {
    showInState(Qt::WindowMaximized);
}

void Form1::mnured_Click() {
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized()) {
        // A minimised window goes to the notification area, when there is one.
        if (m_ctx.tray != nullptr && m_ctx.tray->available()) {
            hideToTray();
        }
    } else {
        mnurestor->setVisible(false);
        mnured->setVisible(true);
    }
    QCoreApplication::processEvents();
}

bool Form1::connectionUp() {
    return m_ctx.dialup != nullptr && m_ctx.dialup->isConnected();
}

namespace {
const char* kUnrecorded =
    "Vous n'avez pas enregistré votre dernière connexion. Quitter quand même?";
const char* kRunningAuto = "Attention connexion en cours. Si vous quittez maintenant, elle ne "
                           "pourra être prise en compte automatiquement. Quitter quand même?";
const char* kRunning = "Attention connexion en cours. Si vous quittez maintenant, elle ne "
                       "pourra être prise en compte. Quitter quand même?";
const char* kConfirm = "Confirmer la fermeture de Horodial ? \r(vos connexions ne seront plus "
                       "prises en compte pour cette session).";
} // namespace

bool Form1::confirmUnrecorded() {
    return m_nonenreg != 1 || m_ctx.dialogs->askYesNo(QString::fromUtf8(kUnrecorded),
                                                      QStringLiteral("Connexion non enregistrée"));
}

bool Form1::confirmRunning(const char* question) {
    return !connectionUp() || m_ctx.dialogs->askYesNo(QString::fromUtf8(question),
                                                      QStringLiteral("Connexion non enregistrée"));
}

bool Form1::confirmClosing() {
    return m_ctx.dialogs->askYesNo(QString::fromUtf8(kConfirm),
                                   QStringLiteral("Confirmation fermeture"));
}

void Form1::endProgram() {
    if (m_ctx.tray != nullptr) {
        m_ctx.tray->remove();
    }
    QCoreApplication::processEvents();
    if (m_ctx.quit) {
        m_ctx.quit();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_ctx.versfai == 1) {
        event->accept();
        return;
    }
    if (!confirmUnrecorded() || !confirmRunning(kRunningAuto)) {
        event->ignore();
        return;
    }
    // When the desktop session ends, the program closes without the confirmation.
    if (!m_sessionEnding && !qApp->isSavingSession() && !confirmClosing()) {
        event->ignore();
        // Back to the tray; the window is hidden here since a state change
        // seen while closing may not hide it.
        setWindowState(windowState() | Qt::WindowMinimized);
        if (m_ctx.tray != nullptr && m_ctx.tray->available()) {
            hideToTray();
        }
        return;
    }
    event->accept();
    endProgram();
}

void Form1::qui_Click() {
    if (!confirmUnrecorded()) {
        setVisible(true);
        return;
    }
    if (!confirmRunning(kRunningAuto)) {
        return;
    }
    endProgram();
}

void Form1::mnuquit_Click() {
    if (!confirmUnrecorded()) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    if (!confirmRunning(kRunning)) {
        return;
    }
    if (!confirmClosing()) {
        setWindowState(windowState() | Qt::WindowMinimized);
        return;
    }
    endProgram();
}

void Form1::nvfai_Click() {
    if (m_ctx.openPlanWindow) {
        m_ctx.openPlanWindow(false);
    }
}

} // namespace horodial

#include "platform/MessageBoxDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

namespace horodial {

Dialogs::Answer MessageBoxDialogs::ask(const QString& text, const QString& title, Icon icon,
                                       Buttons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    // The texts break their lines with a carriage return, which a label would
    // draw as nothing: each becomes a line feed on screen.
    box.setText(QString(text)
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // French captions whatever translations are installed.
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        break;
    }
    // A box as wide as its title: the window manager would cut a title longer
    // than the text. The title bar writes in bold, beside its icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        const int titleBar = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(titleBar, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    const auto* clicked = box.clickedButton();
    if (clicked == nullptr) {
        return buttons == Buttons::Ok      ? Answer::Ok
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
    if (clicked == yes) {
        return Answer::Yes;
    }
    if (clicked == no) {
        return Answer::No;
    }
    if (clicked == cancel) {
        return Answer::Cancel;
    }
    return Answer::Ok;
}

namespace {

// The ending a name filter gives its files: "csv" for "CSV (*.csv)".
QString suffixOf(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

std::optional<Dialogs::SaveAnswer> MessageBoxDialogs::askSaveFile(const QString& title,
                                                                  const QString& proposed,
                                                                  const QStringList& filters) {
    QFileDialog dialog(QApplication::activeWindow(), title.isEmpty() ? programTitle() : title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // The proposed file's folder when it exists, the home folder otherwise: given
    // a path in a folder that does not exist, the dialog would open in the
    // current folder with the path, made relative, in the name box.
    const QFileInfo proposal(proposed);
    const QDir folder = proposal.dir();
    dialog.setDirectory(folder.exists() ? folder : QDir::home());
    dialog.selectFile(proposal.fileName());
    // A name typed without an ending takes the one of the filter selected, so
    // that the dialog asks about the file that will really be written.
    if (!filters.isEmpty()) {
        dialog.setDefaultSuffix(suffixOf(filters.first()));
    }
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return SaveAnswer{dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}

} // namespace horodial

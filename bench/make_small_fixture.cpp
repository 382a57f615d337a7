// make_small_fixture DIR: writes a small data folder into DIR, as a user's first
// months leave it: three plans (two active fixed-hours plans), two dial-up entries
// associated with the first two, and forty connections of this month and the last.
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

using namespace horodial;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_small_fixture DIR\n");
        return 2;
    }
    QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    PlanFiles plans(dir);
    struct Plan {
        const char* name;
        int tarif;
        int heures;
        bool active;
    };
    for (const Plan p :
         {Plan{"Wanadoo", 1, 20, true}, Plan{"Free", 1, 10, true}, Plan{"Club", 2, 0, false}}) {
        PlanFiles::PlanInput in;
        in.name = QString::fromLatin1(p.name);
        in.tarif = p.tarif;
        in.heures = p.heures;
        in.active = p.active;
        in.resetDay = 1;
        if (!plans.create(in).ok()) {
            return 1;
        }
    }
    // With associations the start-up does not stop at the question that offers
    // to make them.
    AssocFile assoc(dir);
    if (assoc.append(QStringLiteral("Orange"), 1) || assoc.append(QStringLiteral("Free"), 2)) {
        return 1;
    }
    LogFile log(dir);
    const QDate today = QDate::currentDate();
    for (int n = 0; n < 40; ++n) {
        const QDate day = today.addDays(-n);
        TarcomRec r;
        r.heure = static_cast<quint8>(n % 2);
        r.minute = static_cast<quint8>(n * 7 % 60);
        r.seconde = static_cast<quint8>(n * 13 % 60);
        r.jour = static_cast<quint8>(day.day());
        r.mois = static_cast<quint8>(day.month());
        r.annee = static_cast<qint16>(day.year());
        r.fai = static_cast<quint8>(n % 3 + 1);
        r.tarif = static_cast<quint8>(n % 3 == 2 ? 2 : 1);
        if (!log.append(r).ok()) {
            return 1;
        }
    }
    return 0;
}

/*
 * Builds the benchmarks' largest data folder in three steps. It fills a buffer of fifteen-byte log
 * slots record by record and writes it in one go, then creates 255 plans one at a time through
 * PlanFiles, then appends one association. The function returns false at the first failing step
 * and leaves in the folder whatever was already written.
 */
#include "FullFixture.h"

#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QFile>

namespace horodial::bench {

bool writeFullDataFolder(const QString& folder) {
    QByteArray log(15 * 32768, '\0');
    // Only the first two header bytes are set here; the rest of the header stays zero.
    log[0] = static_cast<char>(0xFF);
    log[1] = 0x7F;
    for (int n = 1; n <= 32767; ++n) {
        TarcomRec r;
        r.numero = static_cast<float>(n);
        r.heure = static_cast<quint8>(n % 3);
        r.minute = static_cast<quint8>(n % 60);
        r.seconde = static_cast<quint8>(n % 59);
        r.jour = static_cast<quint8>(n % 28 + 1);
        r.mois = static_cast<quint8>(n % 12 + 1);
        r.annee = static_cast<qint16>(2007 + n % 20);
        r.fai = static_cast<quint8>(n % 255 + 1);
        r.tarif = static_cast<quint8>(n % 5);
        // Record n overwrites the 15 bytes from offset 15n-1: record 1 lands at 14..28 and record
        // 32767 at 491504..491518, so the buffer's last byte stays zero.
        log.replace(15 * n - 1, 15, LogFile::encode(r));
    }
    QFile f(folder + LogFile::fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(log) != log.size()) {
        return false;
    }
    f.close();
    PlanFiles plans(folder);
    for (int i = 1; i <= 255; ++i) {
        PlanFiles::PlanInput in;
        in.name = QStringLiteral("Forfait %1").arg(i);
        // Plans 1 to 6 get tarif 1 and are the only active ones; the others cycle tarif through 0
        // to 4 (plan 7 gets 2, plan 10 gets 0).
        in.tarif = i <= 6 ? 1 : i % 5;
        in.heures = 20;
        in.active = i <= 6;
        in.resetDay = i % 28 + 1;
        if (!plans.create(in).ok()) {
            return false;
        }
    }
    // The dial-up entry of the benchmarks' simulated modem goes with plan 1, so the
    // start asks nothing about associations.
    return !AssocFile(folder).append(QStringLiteral("Club"), 1).failed();
}

} // namespace horodial::bench

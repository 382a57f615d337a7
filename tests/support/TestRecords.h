#pragma once

#include "store/PlanFiles.h"
#include "store/Records.h"

namespace horodial::test {

// A log record of a connection: its duration, date, plan and tariff class.
inline TarcomRec connection(int h, int m, int s, int day, int month, int year, int plan,
                            int tarif) {
    TarcomRec r;
    r.heure = static_cast<quint8>(h);
    r.minute = static_cast<quint8>(m);
    r.seconde = static_cast<quint8>(s);
    r.jour = static_cast<quint8>(day);
    r.mois = static_cast<quint8>(month);
    r.annee = static_cast<qint16>(year);
    r.fai = static_cast<quint8>(plan);
    r.tarif = static_cast<quint8>(tarif);
    return r;
}

// What the plan window would save for a plan ("Arrondi minute sup." checked).
inline PlanFiles::PlanInput planInput(const QString& name, int tarif = 1, int heures = 20,
                                      bool active = true, int resetDay = 1) {
    PlanFiles::PlanInput in;
    in.name = name;
    in.tarif = tarif;
    in.heures = heures;
    in.active = active;
    in.resetDay = resetDay;
    in.arrondi = true;
    return in;
}

} // namespace horodial::test

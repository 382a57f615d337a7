#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cmath>

namespace horodial {

// A connection record of the log tarcom.don (15 bytes at 15 x n).
struct TarcomRec {
    static constexpr int kSize = 15;

    float numero = 0; // the slot number n, as a Single
    quint8 heure = 0; // duration: hours, minutes, seconds
    quint8 minute = 0;
    quint8 seconde = 0;
    quint8 jour = 0; // date of the connection
    quint8 mois = 0;
    qint16 annee = 0;
    quint8 fai = 0;      // plan number, 0 = none
    quint8 reserve = 0;  // never interpreted, carried over by rewrites
    quint8 supprime = 0; // 1 = deleted
    quint8 tarif = 0;    // tariff class

    // The slot number rounded to the nearest whole number (0 for a value that is no number).
    int number() const {
        if (!std::isfinite(numero) || std::fabs(numero) > 1e9f) {
            return 0;
        }
        return static_cast<int>(std::lround(numero));
    }
    bool deleted() const { return supprime == 1; }
};

// A plan record of fai.don (20 bytes at 20 x n).
struct FaiRec {
    static constexpr int kSize = 20;
    static constexpr int kNameLength = 15;

    quint8 num = 0;
    QString nom;       // 15 characters as stored, padding included
    quint8 tarif = 0;  // default tariff class; 1 = fixed-hours plan
    quint8 heures = 0; // hours per period of a fixed-hours plan
    qint16 actif = 0;  // -1 = active

    QString name() const { return nom.trimmed(); }
    bool active() const { return actif == -1; }
    bool fixedHours() const { return tarif == 1; }
};

// A settings record of fai3.don (16 bytes at 16 x n).
struct Fai3Rec {
    static constexpr int kSize = 16;
    static constexpr float kLive = 2.0f;
    static constexpr float kDeleted = 1.0f;

    float etat = 0;
    qint16 arrondi = 0; // 100 = round up to the next minute
    std::array<quint8, 8> libre{};
    qint16 ajout35 = 0; // 100 = add 35 seconds

    bool deleted() const { return etat == kDeleted; }
    bool roundsUp() const { return arrondi == 100; }
    bool adds35() const { return ajout35 == 100; }
};

// An association record of assoc.don (27 bytes at 27 x i).
struct AssocRec {
    static constexpr int kSize = 27;
    static constexpr int kNameLength = 25;

    QString nomconex; // 25 characters as stored
    qint16 fai = 0;

    QString name() const { return nomconex.trimmed(); }
};

} // namespace horodial

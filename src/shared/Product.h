#pragma once

#include <QString>

// The product's own texts: its version, addresses and credits. Every window and
// every command takes them from here.
namespace horodial::product {

// The program's version, from the build (the project's version number).
inline QString version() {
    return QStringLiteral(HORODIAL_VERSION);
}

// The product's web address, shown in window captions and in the About window.
inline QString webAddress() {
    return QStringLiteral("www.horodial.example");
}

// The second form of the address, behind the About window's credit line.
inline QString webAddressSecondForm() {
    return QStringLiteral("http://horodial.example/");
}

// The address that mail to the makers goes to.
inline QString contactAddress() {
    return QStringLiteral("contact@horodial.example");
}

// The About window's credit line, the short name that its green letter runs
// along, and the product name with its years.
inline QString creditLine() {
    return QStringLiteral("Réalisé par l'équipe Horodial");
}

inline QString creditName() {
    return QStringLiteral("Équipe Horodial");
}

inline QString nameAndYears() {
    return QStringLiteral("Horodial 1999 - 2002");
}

// Caption of the main window while no connection runs.
inline QString idleCaption() {
    return QStringLiteral("Horodial - ") + webAddress() + QStringLiteral(" -");
}

} // namespace horodial::product

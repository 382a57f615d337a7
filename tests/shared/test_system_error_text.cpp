/*
 * Tests that systemErrorText gives a French text for every error number, not the C library's text.
 * The known numbers get fixed wording, and any other number gets a generic sentence that includes
 * the number.
 */
#include "shared/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace horodial;

// Each listed errno constant must map to exactly this French wording.
TEST(SystemErrorText, CommonErrorsInFrench) {
    struct Case {
        int err;
        const char* text;
    };
    for (const Case c : {
             Case{EACCES, "permission refusée"},
             Case{ENOSPC, "disque plein"},
             Case{EROFS, "système de fichiers en lecture seule"},
             Case{ENOENT, "fichier ou dossier introuvable"},
             Case{EMFILE, "trop de fichiers ouverts"},
             Case{ENOTDIR, "un élément du chemin n'est pas un dossier"},
             Case{EIO, "erreur d'entrée-sortie"},
             Case{ELOOP, "trop de liens symboliques"},
         }) {
        EXPECT_EQ(systemErrorText(c.err), QString::fromUtf8(c.text)) << c.err;
    }
}

// Numbers outside the table, including 0, get the generic French text that includes the number.
TEST(SystemErrorText, AnUnknownNumberIsGivenInAFrenchText) {
    EXPECT_EQ(systemErrorText(9999), QStringLiteral("erreur système n° 9999"));
    EXPECT_EQ(systemErrorText(0), QStringLiteral("erreur système n° 0"));
}

// For every number from 1 to 133, the text must be non-empty and must differ from std::strerror's
// text for that number.
TEST(SystemErrorText, NoNumberGivesTheSystemsEnglishText) {
    for (int err = 1; err < 134; ++err) {
        const QString text = systemErrorText(err);
        EXPECT_FALSE(text.isEmpty()) << err;
        EXPECT_NE(text, QString::fromLocal8Bit(std::strerror(err))) << err;
    }
}

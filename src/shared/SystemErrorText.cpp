/*
 * Turns an errno value into a short French reason by searching a fixed table in order. A value the
 * table lacks still gets a generic French text that carries its number. Several errors share one
 * wording, so the text names the kind of trouble rather than the exact error.
 */
#include "shared/SystemErrorText.h"

#include <cerrno>

namespace horodial {

namespace {

// One table row: an errno value and its French text.
struct Reason {
    int err;
    const char* text; // UTF-8
};

// The errors a file, a folder or a lock can meet, in plain words.
constexpr Reason kReasons[] = {
    {EACCES, "permission refusée"},
    {EPERM, "opération non permise"},
    {ENOENT, "fichier ou dossier introuvable"},
    {ENOTDIR, "un élément du chemin n'est pas un dossier"},
    {EISDIR, "c'est un dossier"},
    {EEXIST, "le fichier existe déjà"},
    {ENOTEMPTY, "le dossier n'est pas vide"},
    {ENOSPC, "disque plein"},
    {EDQUOT, "quota de disque dépassé"},
    {EFBIG, "fichier trop gros"},
    {EROFS, "système de fichiers en lecture seule"},
    {EMFILE, "trop de fichiers ouverts"},
    {ENFILE, "trop de fichiers ouverts sur le système"},
    {EIO, "erreur d'entrée-sortie"},
    {ELOOP, "trop de liens symboliques"},
    {ENAMETOOLONG, "nom de fichier trop long"},
    {ETXTBSY, "fichier en cours d'utilisation"},
    {EBUSY, "périphérique ou ressource occupé"},
    {ENOMEM, "mémoire insuffisante"},
    {EAGAIN, "ressource momentanément indisponible"},
    {EINTR, "opération interrompue"},
    {EINVAL, "argument non valide"},
    {EBADF, "descripteur de fichier non valide"},
    {ENXIO, "périphérique introuvable"},
    {ENODEV, "périphérique introuvable"},
    {EXDEV, "les deux chemins sont sur des systèmes de fichiers différents"},
    {ESTALE, "fichier réseau périmé"},
    {ENOTCONN, "serveur de fichiers injoignable"},
    {ETIMEDOUT, "serveur de fichiers injoignable"},
    {EHOSTDOWN, "serveur de fichiers injoignable"},
    {EHOSTUNREACH, "serveur de fichiers injoignable"},
    {ENOSYS, "opération non prise en charge"},
    {EOPNOTSUPP, "opération non prise en charge"},
};

} // namespace

QString systemErrorText(int err) {
    // The search runs from the top of the table and the first row whose value matches wins. Order
    // therefore matters only where two names stand for the same number on a platform.
    for (const Reason& r : kReasons) {
        if (r.err == err) {
            // The texts contain accented letters, so they are decoded as UTF-8 rather than
            // Latin-1.
            return QString::fromUtf8(r.text);
        }
    }
    // An unknown value such as 9999 gives "erreur système n° 9999".
    return QStringLiteral("erreur système n° %1").arg(err);
}

} // namespace horodial

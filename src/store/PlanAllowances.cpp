/*
 * Keeps an allowance per plan in a small text file: a header line, then one line per plan with the
 * number, the centiGo value and the UTF-8 name separated by tabs, each line ending in a newline.
 * readAll refuses files over 64 KiB, decodes strictly and reports any fault as BadFileFormat
 * prefixed with the path. set reads the list, replaces whatever was stored for one plan number,
 * keeps the list sorted by number and rewrites the whole file only when something changed. of()
 * looks an entry up by both number and trimmed name.
 */
#include "store/PlanAllowances.h"

#include "store/PlanFiles.h"
#include "store/RecordFile.h"

#include <QList>

#include <algorithm>

namespace horodial {

namespace {

const QByteArray kHeader = QByteArrayLiteral("HVOLFAI 1");
// Far more than 255 lines of a 15-character name ever need.
constexpr qint64 kMaxFileSize = 64 * 1024;

StoreError damage(const QString& path, const QString& what) {
    return {StoreError::BadFileFormat, path + QStringLiteral(" : ") + what};
}

} // namespace

PlanAllowances::PlanAllowances(QString folder) : m_folder(std::move(folder)) {}

QString PlanAllowances::path() const {
    return dataFilePath(m_folder, fileName());
}

// Both the number and the trimmed name must match, so an entry saved under another name for the
// same plan does not apply; for example, a stored (3, "Box") matches a query of (3, " Box ").
std::optional<qint64> PlanAllowances::of(const List& list, int n, const QString& name) {
    const QString trimmed = name.trimmed();
    for (const Allowance& a : list) {
        if (a.plan == n && a.name == trimmed) {
            return a.centiGo;
        }
    }
    return std::nullopt;
}

QByteArray PlanAllowances::encode(const List& list) {
    // With an empty list, the file is the header line alone.
    QByteArray out = kHeader + '\n';
    for (const Allowance& a : list) {
        out += QByteArray::number(a.plan) + '\t' + QByteArray::number(a.centiGo) + '\t' +
               a.name.toUtf8() + '\n';
    }
    return out;
}

StoreResult<PlanAllowances::List> PlanAllowances::decode(const QByteArray& bytes) {
    List out;
    // An empty file reads as no allowances, not as damage.
    if (bytes.isEmpty()) {
        return out;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    // Because the data ends in a newline, split leaves an empty last part, so the loop stops one
    // short of it; for example, a header line plus one entry line splits into three parts and only
    // index 1 is parsed.
    if (lines.first() != kHeader || !bytes.endsWith('\n')) {
        return StoreError{StoreError::BadFileFormat, QStringLiteral("en-tête ou fin illisible")};
    }
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        bool numberOk = false;
        bool volumeOk = false;
        Allowance a;
        // A line without exactly three fields keeps both flags false and is refused below.
        if (fields.size() == 3) {
            a.plan = fields[0].toInt(&numberOk);
            a.centiGo = fields[1].toLongLong(&volumeOk);
            a.name = QString::fromUtf8(fields[2]);
        }
        // A plan number seen earlier in the file makes the line fail.
        const bool unique = std::none_of(out.begin(), out.end(),
                                         [&](const Allowance& b) { return b.plan == a.plan; });
        // Names must be stored already trimmed, since of() compares against a trimmed name.
        if (!numberOk || !volumeOk || a.plan < 1 || a.plan > PlanFiles::kMaxPlans ||
            a.centiGo < 1 || a.centiGo > kMaxCentiGo || a.name != a.name.trimmed() || !unique) {
            return StoreError{StoreError::BadFileFormat,
                              QStringLiteral("ligne %1 illisible").arg(i + 1)};
        }
        out.push_back(a);
    }
    return out;
}

StoreResult<PlanAllowances::List> PlanAllowances::readAll() const {
    RecordFile f;
    if (StoreError e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto size = f.length();
    if (!size.ok()) {
        return size.error();
    }
    // The size is checked before anything is read.
    if (size.value() > kMaxFileSize) {
        return damage(path(), QStringLiteral("fichier trop grand"));
    }
    auto bytes = f.readPrefix(size.value());
    if (!bytes.ok()) {
        return bytes.error();
    }
    auto list = decode(bytes.value().bytes());
    if (!list.ok()) {
        // decode's message is given the file path in front.
        return damage(path(), list.error().text);
    }
    return list;
}

StoreError PlanAllowances::set(int n, const QString& name, std::optional<qint64> centiGo) {
    auto read = readAll();
    if (!read.ok()) {
        return read.error();
    }
    List list = read.value();
    const List before = list;
    // Whatever was kept under this number goes, whichever name it bore.
    std::erase_if(list, [n](const Allowance& a) { return a.plan == n; });
    if (centiGo) {
        // The value is clamped to 1..kMaxCentiGo, for example 0 becomes 1, so that decode accepts
        // it when read back; a nullopt only removes the entry.
        list.push_back({n, name.trimmed(), std::clamp<qint64>(*centiGo, 1, kMaxCentiGo)});
        // Sorting keeps the file ordered by plan number whatever order the entries were set in.
        std::sort(list.begin(), list.end(),
                  [](const Allowance& a, const Allowance& b) { return a.plan < b.plan; });
    }
    // An unchanged list, such as removing a plan that had no entry, leaves the file untouched.
    if (list == before) {
        return {};
    }
    return replaceWholeFile(path(), encode(list));
}

} // namespace horodial

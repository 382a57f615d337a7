#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace horodial {

// volumefai.don, beside the plan files: the data allowance of the plans that
// have one, in gigabytes per period (the plan's own period, from its reset
// day). The plan files keep their layouts; this file is ours, UTF-8 text:
//
//   HVOLFAI 1
//   3<TAB>150<TAB>Orange
//
// one line for each plan with an allowance: its number, the allowance in
// hundredths of a gigabyte (150 = 1,5 Go) and its name as the plan files hold
// it, trimmed. An allowance applies to plan n only while that plan still bears
// the name written with it: a plan whose number came back with other plan files
// (a folder restored from a copy) never takes an allowance kept for another.
//
// The file is written whole (beside it, put on disk, renamed over it), after
// the plan files of the change it belongs to. A file whose lines fail their
// checks is reported and never written over.
class PlanAllowances {
  public:
    static QString fileName() { return QStringLiteral("volumefai.don"); }
    // The largest allowance, in hundredths of a gigabyte.
    static constexpr qint64 kMaxCentiGo = 999999;

    struct Allowance {
        int plan = 0;
        QString name;       // trimmed
        qint64 centiGo = 0; // 1..kMaxCentiGo

        bool operator==(const Allowance&) const = default;
    };
    using List = std::vector<Allowance>;

    explicit PlanAllowances(QString folder);
    QString path() const;

    // Every allowance kept; a missing file holds none. A damaged file is an
    // error (BadFileFormat) that names the line.
    StoreResult<List> readAll() const;
    // Sets plan n's allowance (none: the plan has no allowance), keyed by the
    // plan's name; nothing is written when the file already says so.
    StoreError set(int n, const QString& name, std::optional<qint64> centiGo);
    // Plan n no longer has an allowance (the plan is deleted).
    StoreError remove(int n) { return set(n, QString(), std::nullopt); }

    // The allowance of plan n named `name` (trimmed before comparing).
    static std::optional<qint64> of(const List& list, int n, const QString& name);

    static QByteArray encode(const List& list);
    static StoreResult<List> decode(const QByteArray& bytes);

  private:
    QString m_folder;
};

} // namespace horodial

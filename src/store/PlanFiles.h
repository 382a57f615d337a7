#pragma once

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoredValue.h"

#include <QList>
#include <QString>
#include <vector>

namespace horodial {

// The three plan files: fai.don (count at 1, 20-byte plan records at 20 x n),
// fai2.don (a stored reset day at 10 x n) and fai3.don (default plan at 1,
// 16-byte settings records at 16 x n).
class PlanFiles {
  public:
    static constexpr int kMaxPlans = 255;
    static constexpr int kMaxActive = 6;
    static QString faiName() { return QStringLiteral("fai.don"); }
    static QString fai2Name() { return QStringLiteral("fai2.don"); }
    static QString fai3Name() { return QStringLiteral("fai3.don"); }

    // What the plan window lets the user set.
    struct PlanInput {
        QString name;
        int tarif = 1;
        int heures = 0;
        int resetDay = 1;
        bool active = false;
        bool arrondi = false;
        bool ajout35 = false;
    };

    // The three records of one plan.
    struct Plan {
        int n = 0;
        FaiRec rec;
        Fai3Rec settings;
        StoredValue resetDay;

        bool live() const { return !settings.deleted(); }
        // The reset day; 1 when none was ever written.
        int resetDayOr1() const { return resetDay.isEmpty() ? 1 : resetDay.toInt(); }
    };

    struct Snapshot {
        int count = 0;           // nbfai, within 0..255
        int faidef = 0;          // 0 when none, or when it names no plan
        std::vector<Plan> plans; // plan n at index n - 1
    };

    explicit PlanFiles(QString folder);

    QString faiPath() const;
    QString fai2Path() const;
    QString fai3Path() const;

    // nbfai; a count that is negative, past 255 or past the records the file
    // holds is reported as damage.
    StoreResult<int> readCount() const;
    StoreResult<FaiRec> readPlan(int n) const;
    StoreResult<Fai3Rec> readSettings(int n) const;
    StoreResult<StoredValue> readResetDay(int n) const;
    // faidef as stored (callers treat a value above the count as no default).
    StoreResult<int> readDefault() const;
    StoreError writeDefault(int n);

    // Creates a plan and returns its number; the first plan ever created becomes
    // the default. Refused once 255 plans exist.
    StoreResult<int> create(const PlanInput& input);
    StoreError update(int n, const PlanInput& input);
    // Marks plan n deleted. When it was the default the default is cleared, and
    // when the shown list held exactly two plans the other one becomes the default.
    StoreError remove(int n, bool wasDefault, const QList<int>& listedPlans);
    // Writes reset day 1 for every live plan that has none.
    StoreError repairResetDays();

    // Puts the three files back as they were before a change that was cut short
    // (its journal left behind), then removes the journal. Every write of the
    // plan files does this first; only the copy of the program that holds the
    // data folder's lock writes. A journal that cannot be put back is reported,
    // and no other write of the plan files is made while it stays.
    StoreError rollBackJournal();

    StoreResult<Snapshot> readAll() const;

    // Creates the three files empty when they are missing.
    StoreError ensureExist() const;

    static FaiRec decodePlan(const ByteView& view, qint64 pos);
    static QByteArray encodePlan(const FaiRec& rec);
    static Fai3Rec decodeSettings(const ByteView& view, qint64 pos);
    static QByteArray encodeSettings(const Fai3Rec& rec);

  private:
    static FaiRec planRecord(int n, const PlanInput& input);
    static QByteArray resetDayCell(const PlanInput& input);
    QString m_folder;
};

} // namespace horodial

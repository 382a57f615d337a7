#pragma once

#include "store/Records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace horodial {

// A phonebook entry name in the form assoc.don holds it: without leading and
// trailing spaces, in Windows-1252 (a character it lacks stands as '?'), cut to
// 25 characters, and without the spaces such a cut leaves at its end. Two names
// are the same association when these forms are equal.
QString storedEntryName(const QString& name);

// True when the association record names this phonebook entry (or this active
// connection).
bool namesEntry(const AssocRec& rec, const QString& entryName);

// True when some record names some of the entries.
bool anyEntryAssociated(const std::vector<AssocRec>& records, const QStringList& entries);

// The plan rule of an association: a fixed-hours plan must be active. Other
// plans, deleted ones included, keep their association.
bool planKeepsAssociation(const FaiRec& plan);

// An association is valid when its entry is among the connections that exist
// (every saved profile, followed or not) and its plan keeps it. Without a
// listing (it failed, or the dial-up service is not running) nothing is known
// of the connections and only the plan rule applies.
bool associationValid(const AssocRec& rec, const std::optional<QStringList>& phonebook,
                      const FaiRec& plan);

// The clean-up of the associations: the first record that is not valid is
// removed (the last record moves into its place, or is dropped when it is that
// one), and the search starts again at record 1 until every record is valid.
// Returns the record numbers removed, in order, as AssocFile::remove takes them.
std::vector<int> cleanupRemovals(std::vector<AssocRec> records,
                                 const std::function<bool(const AssocRec&)>& valid);

// The message that tells how many associations the clean-up removed (k >= 1).
QString removalMessage(int removed);

// The plan list of the association panel offers every plan that is not deleted,
// except a fixed-hours plan that is not active.
bool planOffered(const FaiRec& plan, const Fai3Rec& settings);
// Its line there: "name (20h)", or "name (Gratuit)" for a plan without hours.
QString planChoiceLine(const FaiRec& plan);

// The association list: two heading lines, then one line a record: the entry
// name padded to 25 characters, then "(name 20h)" or "(name Gratuit)".
QString associationHeading();
QString associationLine(const AssocRec& rec, const FaiRec& plan);

// What the association check decides for the running connection.
struct ConnectionCheck {
    bool matched = false;
    int plan = 0;     // the current plan afterwards
    int forcours = 0; // its bar afterwards
    bool ask = false; // ask whether to associate the connection now
};
// connectionName: the active connection's entry name; records: the associations
// in file order; activePlans: the plan number on each bar (bar k at index k - 1).
// A match sets the current plan and its bar (0 when the plan has no bar). While
// a connection is up and no record names it, the connection has no plan: the
// current plan and the bar are cleared, so nothing is debited or recorded against
// the plan of an earlier connection, and the question is asked unless blocked.
ConnectionCheck checkConnection(const QString& connectionName, const std::vector<AssocRec>& records,
                                bool blocked, bool connected, const std::vector<int>& activePlans,
                                int currentPlan, int forcours);

// The texts of the association questions and messages.
namespace assoc_text {
QString noEntry();           // no phonebook entry: no association possible
QString unassociatedNow();   // the check found no association for the connection
QString nothingAssociated(); // a connection is up and nothing is associated
QString startupQuestion();   // the start finds no association at all
QString startupTitle();
QString entriesFailed(int error);     // the phonebook could not be listed
QString connectionsFailed(int error); // the active connections could not be listed
QString noActiveConnection();         // the connection name when none is up
} // namespace assoc_text

} // namespace horodial

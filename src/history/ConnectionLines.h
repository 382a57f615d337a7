#pragma once

#include "history/HistoryLine.h"
#include "history/LineUnits.h"
#include "store/Records.h"

#include <QString>

#include <vector>

namespace horodial {

// Writes the history line of one connection: date, duration, plan name, the
// cost columns when the class has a cost, and the tariff text.
class ConnectionLineWriter {
  public:
    // names: each plan's name as the lists show it, indexed by plan number.
    explicit ConnectionLineWriter(const std::vector<QString>& names);

    void write(const TarcomRec& r, LineUnits& out) const;

  private:
    const std::vector<QString>& m_names;
};

// The history lines of the chosen connections (in log order), ordered as
// afficon orders them, with its month separators, given to sink one by one.
// When every date and duration field is below 100 (any log the program
// writes), the order is taken from the records' fields, which is the order of
// their texts, a text is read only where two lines tie on them, and each line
// is made only when its turn comes, so that the lines are never all held at
// once; otherwise afficon orders the lines. When order is given it receives, for
// each connection line in turn, its index in chosen.
void connectionLines(const std::vector<const TarcomRec*>& chosen, const std::vector<QString>& names,
                     int ordretri, HistoryLineSink& sink, std::vector<quint32>* order = nullptr);
// The same lines, kept.
std::vector<HistoryLine> connectionLines(const std::vector<const TarcomRec*>& chosen,
                                         const std::vector<QString>& names, int ordretri,
                                         std::vector<quint32>* order = nullptr);

} // namespace horodial

#pragma once

#include <QString>

namespace horodial {

// The state of the main window that several panels read and write: the monitor,
// the entry panel, the association panels, the plan lines and the closing paths.
// The main window owns one and hands it to each panel that needs it; it lives as
// long as the window and starts afresh at every load step.
struct MainState {
    int enconex = 0;     // 1 while a connection is being timed
    int nonenreg = 0;    // 1 from the end of a connection until it is recorded or abandoned
    int autoenreg = 0;   // 1 from an automatic recording until its notice is hidden
    int redebit = 0;     // 1 asks for a debit at the next connected tick whatever the seconds
    int forcours = 0;    // bar (1..6) of the running connection's plan; 0 none; -1 empty phonebook
    int currentPlan = 0; // plan number matched for the running connection (0 none)
    int enmodif = 0;     // the entry panel holds a log record loaded for change
    bool nomaj = false;  // filters set from code do not rebuild the history
    int sansentree = 0;  // the phonebook had no entry at the last listing
    QString activeConnectionName; // name of the active dial-up connection, "" when none
};

} // namespace horodial

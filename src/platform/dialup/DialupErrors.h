#pragma once

namespace horodial::dialup_error {

// Stable numbers of the dial-up back ends' enumeration failures. They are shown
// to the user after the enumeration messages and listed in the README, so a
// number is never reused for another meaning.

// NetworkManager over the system D-Bus.
inline constexpr int NmTimeout = 901;      // no answer within the time limit
inline constexpr int NmAccessDenied = 902; // the bus or NetworkManager refused the call
inline constexpr int NmBadReply = 903;     // an answer of unexpected shape
inline constexpr int NmOtherError = 904;   // any other D-Bus error

// pppd.
inline constexpr int PppPeersUnreadable = 911; // the peers folder cannot be listed
inline constexpr int PppRunUnreadable = 912;   // a run folder cannot be listed

// Simulated modem file.
inline constexpr int SimMissing = 921;    // the file does not exist
inline constexpr int SimUnreadable = 922; // the file cannot be read (rights, a folder)
inline constexpr int SimTooLarge = 923;   // larger than the simulated file may be
inline constexpr int SimMalformed = 924;  // a line that is not one of the known forms

} // namespace horodial::dialup_error

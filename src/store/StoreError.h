#pragma once

#include <QString>
#include <utility>

namespace horodial {

// A failed file operation: a run-time error number, shown to the user as the
// handlers' failure rules say, and a text that says what went wrong.
struct StoreError {
    // Error numbers, in the numbering users of the program know.
    enum Code : int {
        None = 0,
        Overflow = 6,         // a count would pass what its field can hold
        BadRecordNumber = 63, // a record number outside the file's records
        FileNotFound = 53,
        DiskFull = 61,
        PermissionDenied = 70,
        PathNotFound = 76,
        PathFileAccess = 75, // any other failure to open, read or write
        DeviceIo = 57,
        BadFileFormat = 321, // a file of ours whose contents fail their checks
    };

    int code = None;
    QString text;

    bool failed() const { return code != None; }
    explicit operator bool() const { return failed(); }

    static StoreError fromErrno(int err, const QString& what);
};

// A value or the error that kept it from being read.
template <class T> class StoreResult {
  public:
    StoreResult(T value) : m_value(std::move(value)) {}          // NOLINT: implicit on purpose
    StoreResult(StoreError error) : m_error(std::move(error)) {} // NOLINT

    bool ok() const { return !m_error.failed(); }
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const StoreError& error() const { return m_error; }
    T valueOr(T fallback) const { return ok() ? m_value : std::move(fallback); }

  private:
    T m_value{};
    StoreError m_error;
};

} // namespace horodial

#pragma once

#include "store/RecordFile.h"

#include <cerrno>

namespace horodial::test {

// A disk under the store that counts the calls that change files (writes, syncs,
// truncations, removals) and fails some of them with EIO, as a failing device would. While
// it lives it is the store's device. Its syncs wait for nothing (a disk with a
// volatile cache): what these tests look at is what the files read afterwards.
class FailingDevice : public RecordIo {
  public:
    enum class Mode {
        Count,      // fails nothing
        FailOne,    // only call k fails; the device works again afterwards
        FailFrom,   // call k and every later call fail
        ShortWrite, // a write at call k takes only half of its bytes, as a
                    // system call may; nothing fails
    };

    explicit FailingDevice(Mode mode = Mode::Count, int k = 0)
        : m_mode(mode), m_k(k), m_previous(RecordIo::install(this)) {}
    ~FailingDevice() override { RecordIo::install(m_previous); }
    FailingDevice(const FailingDevice&) = delete;
    FailingDevice& operator=(const FailingDevice&) = delete;

    int calls() const { return m_calls; }
    int failures() const { return m_failures; }

    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override {
        const int call = ++m_calls;
        if (m_mode == Mode::ShortWrite && call == m_k && size >= 2) {
            ++m_failures;
            return RecordIo::pwrite(fd, data, size / 2, offset);
        }
        if (fails(call)) {
            return failure();
        }
        return RecordIo::pwrite(fd, data, size, offset);
    }
    int fdatasync(int fd) override {
        (void)fd;
        if (fails(++m_calls)) {
            return failure();
        }
        return 0;
    }
    int ftruncate(int fd, off_t size) override {
        if (fails(++m_calls)) {
            return failure();
        }
        return RecordIo::ftruncate(fd, size);
    }
    int unlink(const char* path) override {
        if (fails(++m_calls)) {
            return failure();
        }
        return RecordIo::unlink(path);
    }

  private:
    bool fails(int call) const {
        switch (m_mode) {
        case Mode::Count:
        case Mode::ShortWrite:
            return false;
        case Mode::FailOne:
            return call == m_k;
        case Mode::FailFrom:
            return call >= m_k;
        }
        return false;
    }
    int failure() {
        ++m_failures;
        errno = EIO;
        return -1;
    }

    Mode m_mode;
    int m_k;
    int m_calls = 0;
    int m_failures = 0;
    RecordIo* m_previous;
};

} // namespace horodial::test

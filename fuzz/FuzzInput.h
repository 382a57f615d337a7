#pragma once

// One fuzz input cut into the six data files and the settings of a history build.
// Lengths and settings are whole integers taken from the end of the input, file
// contents from its start (the way FuzzedDataProvider reads): each file is framed
// by its length, so any byte may occur inside a file, and the log takes whatever
// is left. encode() builds the input that decode() reads back as given.
#include "history/HistoryBuilder.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace horodial::fuzz {

struct Settings {
    quint8 planFilter = 0; // 0: all plans, else plan number
    quint8 mode = 0;       // DateMode, modulo 3
    quint8 todayDay = 1;
    quint8 todayMonth = 1;
    quint16 todayYear = 2000;
    quint16 startYear = 2000;
    quint8 startMonth = 1;
    quint8 startDay = 0; // 0: an empty day box, else the number minus one
    quint16 endYear = 2000;
    quint8 endMonth = 1;
    quint8 endDay = 0;
    quint8 layout = 0; // 640, 800 or 1024, modulo 3
    quint16 barFullWidth = 0;

    bool operator==(const Settings&) const = default;
};

struct Input {
    static constexpr int kFiles = 6;
    // The order in which the files are framed; the log comes last and takes the rest.
    static std::array<QString, kFiles> fileNames() {
        return {PlanFiles::faiName(),  PlanFiles::fai2Name(), PlanFiles::fai3Name(),
                AssocFile::fileName(), StateFile::fileName(), LogFile::fileName()};
    }

    Settings settings;
    std::array<QByteArray, kFiles> files;

    bool operator==(const Input&) const = default;

    HistoryInput historyInput(const LogFile::Snapshot& log,
                              const PlanFiles::Snapshot& plans) const {
        HistoryInput in;
        in.log = &log;
        in.plans = &plans;
        in.planFilter = int(settings.planFilter) - 1;
        in.mode = static_cast<DateMode>(settings.mode % 3);
        in.todayDay = settings.todayDay;
        in.todayMonth = settings.todayMonth;
        in.todayYear = settings.todayYear;
        const auto day = [](quint8 v) { return v == 0 ? QString() : QString::number(int(v) - 1); };
        in.rangeStart = {settings.startYear, settings.startMonth, day(settings.startDay)};
        in.rangeEnd = {settings.endYear, settings.endMonth, day(settings.endDay)};
        constexpr int kLayouts[] = {640, 800, 1024};
        in.resol = kLayouts[settings.layout % 3];
        in.barFullWidth = settings.barFullWidth;
        return in;
    }
};

// Visits every integer of the framing in the order decode() takes it.
template <class Visitor> void visitIntegers(Settings& s, Visitor&& v) {
    v(s.planFilter);
    v(s.mode);
    v(s.todayDay);
    v(s.todayMonth);
    v(s.todayYear);
    v(s.startYear);
    v(s.startMonth);
    v(s.startDay);
    v(s.endYear);
    v(s.endMonth);
    v(s.endDay);
    v(s.layout);
    v(s.barFullWidth);
}

inline Input decode(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    Input in;
    visitIntegers(in.settings, [&](auto& field) {
        field = provider.ConsumeIntegral<std::remove_reference_t<decltype(field)>>();
    });
    for (int i = 0; i < Input::kFiles - 1; ++i) {
        const auto length = provider.ConsumeIntegral<quint32>();
        const std::vector<char> bytes = provider.ConsumeBytes<char>(length);
        in.files[static_cast<std::size_t>(i)] =
            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const std::vector<char> rest = provider.ConsumeRemainingBytes<char>();
    in.files[Input::kFiles - 1] = QByteArray(rest.data(), static_cast<qsizetype>(rest.size()));
    return in;
}

inline QByteArray encode(Input in) {
    QByteArray front;
    QByteArray tail; // in the order the integers are taken, each high byte first
    const auto integer = [&tail](auto value) {
        for (int shift = 8 * int(sizeof(value)) - 8; shift >= 0; shift -= 8) {
            tail.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    visitIntegers(in.settings, [&](auto& field) { integer(field); });
    for (int i = 0; i < Input::kFiles - 1; ++i) {
        const QByteArray& file = in.files[static_cast<std::size_t>(i)];
        integer(static_cast<quint32>(file.size()));
        front += file;
    }
    front += in.files[Input::kFiles - 1];
    std::reverse(tail.begin(), tail.end());
    return front + tail;
}

} // namespace horodial::fuzz

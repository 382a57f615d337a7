#include "platform/dialup/SimulatedDialup.h"

#include "platform/dialup/DialupErrors.h"

#include <QFile>
#include <QFileInfo>

namespace horodial {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

SimulatedDialup::SimulatedDialup(QString fileName) : m_fileName(std::move(fileName)) {}

SimulatedDialup::State SimulatedDialup::read() const {
    State state;
    // Only a regular file: a folder cannot be read and a pipe would block.
    const QFileInfo info(m_fileName);
    if (!info.exists()) {
        state.error = dialup_error::SimMissing;
        return state;
    }
    QFile file(m_fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        state.error = dialup_error::SimTooLarge;
        return state;
    }
    if (file.error() != QFileDevice::NoError) {
        state.error = dialup_error::SimUnreadable;
        return state;
    }
    return parse(bytes);
}

SimulatedDialup::State SimulatedDialup::parse(const QByteArray& bytes) {
    State state;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        qsizetype end = 0;
        while (end < trimmed.size() && !isBlank(trimmed.at(end))) {
            ++end;
        }
        const QString keyword = trimmed.left(end);
        QString rest = trimmed.mid(end).trimmed();
        if (keyword == QLatin1String("entry") && !rest.isEmpty()) {
            state.entries.append(rest);
            continue;
        }
        if (keyword == QLatin1String("active")) {
            qsizetype split = rest.size();
            while (split > 0 && !isBlank(rest.at(split - 1))) {
                --split;
            }
            const QString word = rest.mid(split);
            const QString name = rest.left(split).trimmed();
            const bool connected = word == QLatin1String("connected");
            const bool dialling =
                word == QLatin1String("dialling") || word == QLatin1String("dialing");
            if (!name.isEmpty() && (connected || dialling)) {
                state.active.append(Connection{name, connected});
                continue;
            }
        }
        return State{dialup_error::SimMalformed, {}, {}};
    }
    return state;
}

bool SimulatedDialup::isConnected() {
    // Only the first connection listed is looked at.
    const State state = read();
    return state.error == 0 && !state.active.isEmpty() && state.active.first().connected;
}

DialupService::Entries SimulatedDialup::entries() {
    State state = read();
    return Entries{state.error, std::move(state.entries)};
}

DialupService::Active SimulatedDialup::activeConnection() {
    const State state = read();
    Active result;
    result.error = state.error;
    if (state.error == 0 && !state.active.isEmpty()) {
        result.any = true;
        result.name = state.active.last().name;
    }
    return result;
}

} // namespace horodial

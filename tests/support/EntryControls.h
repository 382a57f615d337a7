/*
 * Gives tests typed pointers to an EntryFrame's controls, each looked up once by object name at
 * construction. Indexed names are the prefix plus the index, so Text2_0 to Text2_2 and Option1_0
 * to Option1_{kOptions-1}. A name that is absent, or that belongs to a control of another class,
 * aborts the process, so every pointer is non-null after construction. The object holds a
 * reference to the frame and must not outlive it; ui() only shortens the call.
 */
#pragma once

#include "log/EntryFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace horodial::test {

// The entry panel's controls, found by their names as a user's tools would
// find them: the panel keeps its controls to itself.
struct EntryControls {
    explicit EntryControls(const EntryFrame& frame) : m_frame(frame) {
        Frame1 = find<QGroupBox>("Frame1");
        Frame2 = find<QGroupBox>("Frame2");
        // For example, i = 1 looks up "Text2_1", the month field, and "Text1_1", the minutes
        // field.
        for (int i = 0; i < 3; ++i) {
            Text2[static_cast<std::size_t>(i)] = find<QLineEdit>("Text2_", i);
            Text1[static_cast<std::size_t>(i)] = find<QLineEdit>("Text1_", i);
        }
        Label61 = find<QLabel>("Label61");
        Command11 = find<QPushButton>("Command11");
        Combo5 = find<QComboBox>("Combo5");
        Label30 = find<QLabel>("Label30");
        Optiont = find<QGroupBox>("Optiont");
        // The count comes from EntryPanel::kOptions, so the loop always fills the whole Option1
        // array.
        for (int i = 0; i < EntryPanel::kOptions; ++i) {
            Option1[static_cast<std::size_t>(i)] = find<QRadioButton>("Option1_", i);
        }
        Check2 = find<QCheckBox>("Check2");
        Check3 = find<QCheckBox>("Check3");
        Check4 = find<QCheckBox>("Check4");
        Command1 = find<QPushButton>("Command1");
        Command2 = find<QPushButton>("Command2");
        Command14 = find<QPushButton>("Command14");
        Command10 = find<QPushButton>("Command10");
    }

    QGroupBox* Frame1 = nullptr;
    std::array<QLineEdit*, 3> Text2{}; // day, month, year
    QLabel* Label61 = nullptr;         // day name
    QGroupBox* Frame2 = nullptr;
    std::array<QLineEdit*, 3> Text1{}; // hours, minutes, seconds
    QPushButton* Command11 = nullptr;
    QComboBox* Combo5 = nullptr;
    QLabel* Label30 = nullptr;
    QGroupBox* Optiont = nullptr;
    std::array<QRadioButton*, EntryPanel::kOptions> Option1{};
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command14 = nullptr;
    QPushButton* Command10 = nullptr;

  private:
    // A control the panel no longer names so is a fault of the test's premise:
    // stop at once, naming it.
    template <class T> T* find(const char* name, int index = -1) const {
        // The default index -1 means the name alone, with no number appended.
        const QString full = index < 0 ? QString::fromLatin1(name)
                                       : QString::fromLatin1(name) + QString::number(index);
        // findChild searches the whole subtree for an object of type T with this objectName; a
        // control of the wrong class yields null here too.
        T* control = m_frame.findChild<T*>(full);
        if (control == nullptr) {
            std::fprintf(stderr, "the entry panel has no control named %s\n",
                         full.toLatin1().constData());
            // Aborting here stops the test at the missing name instead of at a later null
            // dereference.
            std::abort();
        }
        return control;
    }

    const EntryFrame& m_frame;
};

inline EntryControls ui(const EntryFrame& frame) {
    return EntryControls(frame);
}

} // namespace horodial::test

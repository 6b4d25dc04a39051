#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "settings/OutputSettings.h"

namespace sonvera::test {

// The settings a first run loads (no settings file).
inline OutputSettings Defaults() {
    OutputSettings s;
    s.SetFilePath("/nonexistent/param.ini");
    s.Load();
    return s;
}

// Real components, recorded message boxes and the process-wide settings
// pointed at a file of the test's own, filled with the first-run values.
class DialogTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RecordingMessages messages;
    AudioComponents components;

    std::string SettingsFile() const { return folder.filePath(QStringLiteral("param.ini")).toStdString(); }

    void SetUp() override {
        RegisterAllComponents();
        ASSERT_TRUE(CreateAudioComponents(components));
        settings() = Defaults();
        settings().SetFilePath(SettingsFile());
    }
};

template <typename T = QWidget>
T *Control(const QWidget *parent, int id) {
    return parent->findChild<T *>(QString::number(id));
}

inline QComboBox *Combo(const QWidget *parent, int id) { return Control<QComboBox>(parent, id); }
inline QAbstractButton *Button(const QWidget *parent, int id) { return Control<QAbstractButton>(parent, id); }

// What a combo box shows: the selected item's text, or "" for no selection.
inline std::string Shown(const QComboBox *combo) { return combo->currentText().toStdString(); }

// Picks an item of a drop-down list by its text, as a user would.
inline void Pick(QComboBox *combo, const char *text) {
    const int index = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
}

inline void Click(QAbstractButton *button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
}

}  // namespace sonvera::test

#pragma once

#include "app/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace horodial {

class Form1;
class Form2;
class SingleInstance;

// The running program: the data folder, the single-copy lock, and the switching
// between the main window and the plan window. The platform services are given by
// the caller (the real ones by runApplication, fakes by the tests).
class App : public QObject {
    Q_OBJECT

  public:
    // ctx carries the services and the data folder (apppath, ending with "/").
    explicit App(AppContext& ctx, QObject* parent = nullptr);
    ~App() override;

    // Checks the data folder, takes the single-copy lock and loads the main window.
    // Returns -1 when the program goes on running, otherwise its exit status (after
    // the message that says why it cannot run).
    int start();

    // The switching between windows (also reachable through the context).
    void openPlanWindow(bool fromStartup);
    void openMainWindow();
    void quit();

    Form1* mainWindow() const;
    Form2* planWindow() const;
    // The window first shown, for the start-up time printed with --verbose.
    bool firstWindowShown() const { return m_firstShown; }
    void setVerbose(bool verbose) { m_verbose = verbose; }

    static QString secondCopyMessage();
    static QString dataFolderMessage(const QString& folder, const QString& reason);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QWidget* window);
    void closeMainWindow();

    AppContext& m_ctx;
    std::unique_ptr<SingleInstance> m_instance;
    QPointer<Form1> m_main;
    QPointer<Form2> m_plan;
    bool m_firstShown = false;
    bool m_verbose = false;
    bool m_quitting = false;
};

// The whole program: the application object, the command line, the real platform
// services, then the event loop. Returns the exit status.
int runApplication(int argc, char** argv);

} // namespace horodial

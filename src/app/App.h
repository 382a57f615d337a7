#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace horodial {

class Form1;
class Form2;
class SingleInstance;
class TrayIntegration;
struct Services;

// The running program: the data folder, the single-copy lock, the icon in the
// notification area, and the switching between the main window and the plan
// window. The platform services are given by the caller (the real ones by
// runApplication, fakes by the tests).
class App : public QObject {
    Q_OBJECT

  public:
    // apppath is the data folder, ending with "/".
    App(Services& services, const QString& apppath, QObject* parent = nullptr);
    ~App() override;

    // Checks the data folder, takes the single-copy lock and loads the main window.
    // Returns -1 when the program goes on running, otherwise its exit status (after
    // the message that says why it cannot run).
    int start();

    // The switching between windows, as the windows ask for it.
    // Opens the plan window (closing the main window); fromStartup keeps "Fermer"
    // disabled until a plan exists.
    void openPlanWindow(bool fromStartup);
    // Loads the main window again after the plan window closed.
    void openMainWindow();
    // Ends the program.
    void quit();

    Form1* mainWindow() const;
    Form2* planWindow() const;
    // The notification area's icon and menu: the program's own, they outlive
    // each main window.
    TrayIntegration& tray() const { return *m_tray; }
    // The window first shown, for the start-up time printed with --verbose.
    bool firstWindowShown() const { return m_firstShown; }
    // With verbose, the start-up and what the monitor sees go to the error output.
    void setVerbose(bool verbose);
    // Run once the first window is on screen, or once the load step left the
    // program in the notification area: what need not delay that window.
    void setOnceUp(std::function<void()> onceUp) { m_onceUp = std::move(onceUp); }
    // The desktop's notification service was found: notifications that waited
    // for it are given their chance.
    void notificationServiceFound();

    static QString secondCopyMessage();
    static QString dataFolderMessage(const QString& folder, const QString& reason);
    static QString lockMessage(const QString& lockFile, const QString& reason);
    static QString unreadableDataMessage(const QString& file, const QString& reason);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Writes the message on the error output and shows it; returns the exit status 1.
    int refuse(const QString& message);
    Form1* newMainWindow();
    void watch(QWidget* window);
    void closeMainWindow();
    void up();

    Services& m_services;
    const QString m_apppath;
    TrayIntegration* m_tray;
    std::unique_ptr<SingleInstance> m_instance;
    QPointer<Form1> m_main;
    QPointer<Form2> m_plan;
    int m_resol = 1024; // screen class found by the main window's last load step
    bool m_firstShown = false;
    bool m_verbose = false;
    // A finished connection waited to be recorded when the plan window opened.
    bool m_awaitedConnection = false;
    bool m_quitting = false;
    std::function<void()> m_onceUp;
};

// The whole program: the application object, the command line, the real platform
// services, then the event loop. Returns the exit status.
int runApplication(int argc, char** argv);

} // namespace horodial

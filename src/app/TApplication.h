#pragma once
// The application object: the Qt application with the program's general error report. An
// error that escapes an event handler is shown in a message box and the program goes on.

#include <QApplication>
#include <QString>
#include <exception>

class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The text of the task bar button and the caption of the general error report.
    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QString title_;
};

// The general error report for `error`: a modal box with the application title as caption,
// the error's message (a period added when its last character sorts after "."), the error
// icon and OK. For errors that no handler catches, such as those during a window's creation.
void ShowException(const std::exception& error);

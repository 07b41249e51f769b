#pragma once
// The main window TFrmCenter. It owns the key map lists from its creation to its close, and
// closing it ends the program.

#include <QWidget>

class TFrmCenter : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmCenter(QWidget* parent = nullptr);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void FormClose();
};

extern TFrmCenter* FrmCenter;

#pragma once
// The define-key dialog's edits: the skinned edit look, a thin blue-grey border on the
// button-face colour. An upper-case edit turns every text it is given into upper case, as the
// key code and key character edits show theirs.

#include <QLineEdit>

class TSetKeyEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TSetKeyEdit(QWidget* parent);

    void SetUpperCase(bool upperCase);

  private:
    void KeepUpperCase(const QString& text);

    bool upperCase_ = false;
};

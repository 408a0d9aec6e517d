#pragma once
// The splash window shown while the program starts, and "Sobre".

#include <QWidget>

namespace ktrm {

class Sessao;

class TForm_Rb : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Rb(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;
};

class TForm_Sobre : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Sobre(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;
};

}  // namespace ktrm

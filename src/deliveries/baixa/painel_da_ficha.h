#pragma once
// The record the write-off and reversal windows work on, in read-only
// fields named after its columns, and the free-text memo whose lines become
// the record's history lines.

#include "records/fichas/ficha.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ktrm {

class PainelDaFicha : public QWidget {
    Q_OBJECT

public:
    explicit PainelDaFicha(QWidget *parent = nullptr);

    void mostrar(const std::optional<Ficha> &ficha);
    const std::optional<Ficha> &ficha() const { return ficha_; }
    // The memo's lines as typed, an empty one included (the memo opens with one).
    QStringList historico() const;

private:
    std::optional<Ficha> ficha_;
    QList<QLineEdit *> campos_;
    QPlainTextEdit *Memo_Historico;
};

// The top bar of a record window: "Controle" (`MaskEdit_Controle`, 12
// digits), the window's own button and "&Sair" (`SpeedButton_Sair`).
struct BarraDaFicha {
    QLineEdit *controle;
    QPushButton *acao;
    QPushButton *sair;
};
BarraDaFicha criarBarraDaFicha(QWidget *janela, QBoxLayout *layout, const char *nomeDaAcao, const QString &textoDaAcao);

}  // namespace ktrm

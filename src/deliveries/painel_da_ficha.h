#pragma once
// The record the write-off and reversal windows work on, in read-only
// fields named after its columns, and the free-text memo whose lines become
// the record's history lines.

#include "records/ficha.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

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

}  // namespace ktrm

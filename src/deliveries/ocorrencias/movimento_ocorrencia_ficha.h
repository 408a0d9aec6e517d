#pragma once
// The record both occurrence windows work on: found by the number typed,
// shown in read-only fields.

#include "records/fichas/ficha.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QLineEdit;

namespace ktrm {

namespace db {
class Banco;
}

// How the number typed is read: the record's `Controle`, with its check
// digit, or its bar code, without one.
enum class NumeroDaFicha { Controle, CodigoDeBarra };

// Each window's own wording.
struct TextosDaBuscaDeFicha {
    QString numeroErrado;
    QString naoEncontrada;
};

// The typed text padded to 12 digits (written back to `numero`) and the
// record it names. Refused (Recusa) with the window's text for a wrong check
// digit or no record.
Ficha BuscarFichaDigitada(db::Banco &banco, QString &numero, NumeroDaFicha tipo, const TextosDaBuscaDeFicha &textos);

// Both windows open at 5, 5 with 764 by 445, within the main window's area.
void ColocarJanelaDeOcorrencia(QWidget &janela);

// Runs a rule of these windows; returns its refusal, or `falha`, a line
// break and the server's text when the database failed; empty when it went.
QString RecusaDaRegra(const std::function<void()> &regra, const QString &falha);

class PainelDaFichaDaOcorrencia : public QWidget {
    Q_OBJECT

public:
    explicit PainelDaFichaDaOcorrencia(QWidget *parent = nullptr);

    void mostrar(const std::optional<Ficha> &ficha);
    const std::optional<Ficha> &ficha() const { return ficha_; }

private:
    QLineEdit *campo(QGridLayout *grade, int linha, int coluna, const QString &rotulo, const char *nome,
                     int colunas = 1);

    std::optional<Ficha> ficha_;
    QLineEdit *ordem_, *razaoSocial_, *nome_, *periodo_, *nomeDaCesta_, *entregaInicial_, *entregaFinal_,
        *mesReferencia_, *relacaoEntrega_, *romaneio_, *entrega_, *login_, *cadastro_;
};

}  // namespace ktrm

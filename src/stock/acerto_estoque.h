#pragma once
// Stock adjustment: a correction of one basket type's stock, in, out or in
// under an occurrence report, with its reason. The window always holds the
// next adjustment being typed.

#include "consulta_produto01.h"

class QComboBox;
class QLabel;

namespace ktrm {

class TForm_AcertoEstoque : public JanelaDeLancamentoDeCesta {
    Q_OBJECT

public:
    explicit TForm_AcertoEstoque(Sessao &sessao, QWidget *parent = nullptr);

private:
    void buscarCesta();
    void tipoMudou();
    void tipoDeixado();
    void mostrarHistorico(bool visivel);
    void gravar();
    void novoAcerto();

    QComboBox *tipo_;
    QLineEdit *entrada_;
    QLineEdit *saida_;
    QLabel *rotuloHistorico_;
    QLineEdit *historico_;
};

}  // namespace ktrm

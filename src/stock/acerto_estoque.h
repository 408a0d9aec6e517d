#pragma once
// Stock adjustment: a correction of one basket type's stock, in, out or in
// under an occurrence report, with its reason. The window always holds the
// next adjustment being typed.

#include "consulta_produto01.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ktrm {

class TForm_AcertoEstoque : public QWidget {
    Q_OBJECT

public:
    explicit TForm_AcertoEstoque(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void buscarCesta();
    void tipoMudou();
    void mostrarHistorico(bool visivel);
    void gravar();
    void novoAcerto();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    BuscaDeCesta busca_;
    QLineEdit *produto_;
    QLineEdit *codigoDaCesta_;
    QLineEdit *descricao_;
    QComboBox *tipo_;
    QLineEdit *entrada_;
    QLineEdit *saida_;
    QLineEdit *saldo_;
    QLabel *rotuloHistorico_;
    QLineEdit *historico_;
    QPushButton *novo_, *gravar_, *cancelar_, *sair_;
};

}  // namespace ktrm

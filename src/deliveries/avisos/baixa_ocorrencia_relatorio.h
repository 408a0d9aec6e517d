#pragma once
// "Baixar Ocorrência do Relatório": marks one reported occurrence solved by
// the number printed on the occurrence report.

#include "deliveries/avisos/ocorrencias_do_relatorio.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ktrm {

class Sessao;

class TForm_BaixaOcorrenciaRelatorio : public QWidget {
    Q_OBJECT

public:
    explicit TForm_BaixaOcorrenciaRelatorio(Sessao &sessao, QWidget *parent = nullptr);

    // Leaving the number: pads it and shows the occurrence. true when one
    // that can be written off is shown.
    bool Edit_SequenciaExit();
    void BitBtn_BaixarClick();

private:
    void mostrar(const std::optional<LinhaDaFila> &linha);

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    QLineEdit *numero_;
    QLineEdit *sequencial_, *nome_, *descricao_, *data_, *razaoSocial_;
    QPushButton *baixar_;
    QString carregado_;   // the Sequencial shown, "" when none
};

}  // namespace ktrm

#pragma once
// "Ativar Relação de entrega": reopens a written-off "ENT" list and removes
// the delivery dates of its records by one of four choices.

#include "ativacao_da_relacao.h"
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ktrm {

class Sessao;

class TForm_RelacaoEntregaAtivar : public QWidget {
    Q_OBJECT

public:
    explicit TForm_RelacaoEntregaAtivar(Sessao &sessao, QWidget *parent = nullptr);

    EstornoNaAtivacao escolha() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Edit_RelacaoEntregaExit();
    void BitBtn_AtivarClick();
    void DataSource_RelacaoDeEntregaDataChange();
    void mostrar(const std::optional<CabecaDaRelacao> &relacao);

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    std::optional<CabecaDaRelacao> relacao_;
    QLineEdit *Edit_RelacaoEntrega;
    QLineEdit *DBEdit_Placa, *DBEdit_MotNome, *DBEdit_Emissao, *DBEdit_RelacaoEntrega, *DBEdit_Situacao;
    QRadioButton *RadioButton_Tudo, *RadioButton_Individual, *RadioButton_BaixadasNaRE, *RadioButton_SemEstorno;
    QPushButton *BitBtn_Ativar;
    QPushButton *SpeedButton2;
};

}  // namespace ktrm

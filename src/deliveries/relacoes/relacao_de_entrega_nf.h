#pragma once
// "Relação de Entregas" of the invoice numbers: finds delivery lists, shows
// a list's head and records, prints it (the first print takes its baskets
// out of stock) and takes one invoice number per record. It creates no list
// and puts no record on or off one; the head's plate, exit date and
// observations stay editable while the list is "Aberta".

#include "deliveries/relacoes/janela_da_relacao.h"
#include "deliveries/relacoes/nota_fiscal.h"

namespace ktrm {

namespace relacao_nf {
class EdicaoDaNota;
}

class TForm_RelacaoDeEntregaNf : public JanelaDaRelacao {
    Q_OBJECT

public:
    explicit TForm_RelacaoDeEntregaNf(Sessao &sessao, QWidget *parent = nullptr);
    ~TForm_RelacaoDeEntregaNf() override;

    // A head edit not saved yet.
    bool editando() const { return editando_; }
    // The list shown, if any.
    const CabecaDaRelacao *atual() const { return daLista(); }

    // Grid columns of the records.
    enum Coluna { ColunaFicha, ColunaNome, ColunaEntrega, ColunaTipoDeBaixa, ColunaNotaFiscal };

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    const CabecaDaRelacao *cabecaMostrada() const override { return editando_ ? &buffer_ : atual(); }
    bool editandoCabeca() const override { return editando_; }
    bool antesDeBuscar() override { return gravarPendente(); }
    void DBEdit_PlacaExit() override;
    void SpeedButton_ImprimirClick() override;
    void DBGrid2Enter();
    // Enter or an arrow in the invoice column: saves the row, moves `passo` rows.
    void DBGrid2KeyDown(QWidget *editor, const QString &texto, int passo);
    void selecionarFicha(int linha) override;
    void RadioButton_ControleClick() override;

    // Saves the pending head edit; false when it stays pending (refused), or
    // when another workstation changed the list since it was read (the list
    // stays in sight as it now stands).
    bool gravarPendente();
    // The plate checks of the head being edited; false when they dropped it.
    bool conferirPlaca() override;
    // Writes the head being edited; true when the operator may leave the list.
    bool gravar(bool liberada);
    void abandonar() override;
    bool comecarEdicao() override;
    void lerFichas() override;
    void habilitar() override;
    // Writes the invoice number typed on a record row; false when refused
    // (the row keeps its number).
    bool gravarNota(int linha, const QString &texto);
    // The record row in edit: the cursor on its invoice number.
    void editarNota(int linha);

    bool editando_ = false;
    QString placaLida_;   // the plate as the list had it when the edit began
    QList<FichaComNotaFiscal> fichas_;
    bool porNome_ = true;
    bool gravandoNota_ = false;
    bool movendoNaGrade_ = false;

    relacao_nf::EdicaoDaNota *edicaoDaNota_;
};

}  // namespace ktrm

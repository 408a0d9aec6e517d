/*
 * Declares a window whose search runs inside a single slot while events keep being processed; the
 * boolean members carry what the operator asks for meanwhile back to that slot.
 */
#pragma once
// "Cunsulta CEP - Correios": the address of a postal code from the postal
// service's research web service.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QAction;

namespace ktrm {

class Sessao;

class TForm_ConsultaCepMolvaric : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ConsultaCepMolvaric(Sessao &sessao, QWidget *parent = nullptr);

    void FocarCep();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void RadioButton_CepClick();
    void RzBitBtn_PesquisarClick();
    void habilitar(bool habilitado);

    Sessao &sessao_;
    bool consultando_ = false;
    // Read by the search's progress callback and reset when a new search starts.
    bool cancelar_ = false;
    // Set when a close was refused during a search; the search slot then closes the window itself.
    bool fecharAoTerminar_ = false;
    QRadioButton *RadioButton_Cep, *RadioButton_Rua;
    QWidget *Panel_Cep;
    QLineEdit *MaskEdit_Cep;
    QPushButton *RzBitBtn_Pesquisar;
    QPlainTextEdit *Memo_Resultado;
    QToolBar *Botoes;
    QAction *dxBarButton_Ajuda, *dxBarButton_Fechar;
    QLabel *link_;
};

}  // namespace ktrm

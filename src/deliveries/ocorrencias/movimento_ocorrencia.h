#pragma once
// "Ocorrência": records one occurrence on one delivery record, chosen by its
// number or its bar code, with a type from the register and free text; a
// retaining occurrence prints its sheet after the commit.

#include "movimento_ocorrencia_ficha.h"
#include "ocorrencia_na_ficha.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_FichaOcorrencia;

inline const QString MensagemNumeroDaFichaErradoOcorrencia = QStringLiteral("Número da Ficha está errado...");
inline const QString MensagemOcorrenciaIncluida = QStringLiteral("Ocorrência Incluida...");
inline const QString PerguntaOcorrencia = QStringLiteral("Confirma a inclusão de Ocorrência ?");
inline const QString PerguntaSomenteEmail =
    QStringLiteral("Confirma a inclusão de Ocorrência somente para envio de e-mail?");

// The operator of the session and its clocks, as the occurrence rules take them.
QuemLanca QuemDaSessao(const Sessao &sessao);

// The memo's text as the rules take it: one entry per line, none when blank.
QStringList LinhasDoMemo(const QString &texto);

class TForm_MovimentoOcorrencia : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoOcorrencia(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void MaskEdit_ControleExit();
    void Button1Click();
    void somenteEmail(const Ficha &ficha, const TipoDeOcorrencia &tipo);
    std::optional<TipoDeOcorrencia> tipoEscolhido() const;
    void voltarAoNumero();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas tipos_;
    TForm_FichaOcorrencia *Form_FichaOcorrencia;
    QComboBox *ComboBox_Tipo;
    QLineEdit *MaskEdit_Controle;
    PainelDaFichaDaOcorrencia *ficha_;
    QTableView *DBGrid2;
    QPlainTextEdit *Memo_Historico;
    QCheckBox *CheckBox_Email;
    QPushButton *Button1, *SpeedButton_Sair;
    // The number field's text when the record shown was loaded.
    QString numeroCarregado_;
    // The text last refused: confirming on it again only goes back to it.
    QString numeroRecusado_;
};

}  // namespace ktrm

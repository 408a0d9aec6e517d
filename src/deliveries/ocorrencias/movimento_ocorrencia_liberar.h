#pragma once
// "Liberar Ocorrência": a record's occurrences with their lines; releases
// or deletes the one chosen.

#include "movimento_ocorrencia_ficha.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;

namespace db {
class ModeloDeLinhas;
}

inline const QString PerguntaLiberacao = QStringLiteral("Confirma a Liberação de Ocorrência ?");
inline const QString PerguntaExclusaoDeOcorrencia = QStringLiteral("Confirma a Exclusão desta Ocorrencia ?");

class TForm_MovimentoOcorrenciaLiberar : public QWidget {
    Q_OBJECT

public:
    explicit TForm_MovimentoOcorrenciaLiberar(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void MaskEdit_ControleExit();
    void Button1Click();
    void SpeedButton_ExcluirOcorrenciaClick();
    // Reads the record's occurrences again and keeps the row `codigo` current.
    void carregarOcorrencias(const QString &codigo = {});
    void carregarLinhas();
    QString ocorrenciaAtual(const char *coluna) const;
    // The record of the number the field shows is the one loaded: a number
    // typed or read and not looked up yet is looked up first.
    bool numeroConferido();
    // The next number typed or read replaces the one there.
    void voltarAoNumero();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas *ocorrencias_;
    db::ModeloDeLinhas *linhas_;
    QLineEdit *MaskEdit_Controle;
    QString numeroCarregado_;   // the field's text when its record was looked up
    PainelDaFichaDaOcorrencia *ficha_;
    QTableView *DBGrid2, *DBGrid1;
    QPlainTextEdit *Memo_Historico;
    QPushButton *Button1, *SpeedButton_ExcluirOcorrencia, *SpeedButton_Sair;
};

}  // namespace ktrm

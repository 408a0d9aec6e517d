#pragma once
// "Limpeza no Banco de Dados do KTRM": lists the companies with records in a
// date range at least two years old and purges them (limpeza_do_banco.h).

#include "limpeza_do_banco.h"
#include "platform/db/modelo_de_linhas.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;

// The menu item: only the administrator login opens the window. Shows the
// refusal and returns false otherwise.
bool LimpezanoBancodeDadosKTRM1Click(Sessao &sessao);

class TForm_Limpesa : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Limpesa(Sessao &sessao, QWidget *parent = nullptr);

    void SpeedButton_OkClick();
    void SpeedButton_ProcessarClick();
    void SpeedButton_CancelarClick() { cancelar_ = true; }

private:
    void emExecucao(bool executando);
    bool progresso(const ProgressoDaLimpeza &onde);

    Sessao &sessao_;
    LimpezaDoBanco limpeza_;
    db::ModeloDeLinhas empresas_;
    bool cancelar_ = false;

    QDateEdit *DateTimePicker_Inicio;
    QDateEdit *DateTimePicker_Fim;
    QPushButton *SpeedButton_Ok;
    QPushButton *SpeedButton_Sair;
    QTableView *DBGrid_Empresas;
    QLineEdit *Edit_Empresas;
    QPushButton *SpeedButton_Processar;
    QPushButton *SpeedButton_Cancelar;
    QLineEdit *Edit_ProcessoGeral;
    QProgressBar *ProgressBar_Empresas;
    QProgressBar *ProgressBar_Progresso;
    QProgressBar *ProgressBar_Apoio;
    QProgressBar *ProgressBar_Aguarde;
};

}  // namespace ktrm

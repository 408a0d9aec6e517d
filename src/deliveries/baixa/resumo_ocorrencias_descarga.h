#pragma once
// "Impressão de Resumo de Ocorrências para Descarga": the returned baskets
// of a list number, of either series, and the unloading sheet of the list
// of the current row.

#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;
class TForm_OcorrenciasParaDescarga;

inline QString MensagemSemEstornos(const QString &numero)
{
    return QStringLiteral("Não Existe Estornos da Relação de Entrega NR.: ") + numero;
}

class TForm_ResumoOcorrenciasDescarga : public QWidget {
    Q_OBJECT

public:
    explicit TForm_ResumoOcorrenciasDescarga(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carregar();
    void imprimir();
    void habilitar();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas retornos_;
    TForm_OcorrenciasParaDescarga *impressao_;
    QPushButton *imprimir_, *sair_;
    QCheckBox *sintetico_;
    QLineEdit *numero_;
    QTableView *grade_;
};

}  // namespace ktrm

#pragma once
// The company a delivery report prints: `Label_Empresa` and `Edit_Empresa`
// (upper case), the lookup by trade name when the operator leaves the edit,
// and the window's own company pick list for several matches.
//
// The company is the one the last lookup found for the edit's present text:
// a print after the text changed looks it up again first; an empty edit, a
// lookup that found nothing or a cancelled pick (unless the window keeps the
// company chosen before) mean no company, so a print by company finds no
// records.

#include "platform/db/modelo_de_linhas.h"

#include <QObject>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

namespace ktrm {

class Sessao;
class TForm_MovimentoRelatorioSelecao01Empresa;
namespace ui {
class SaidaDeCampo;
}

class EmpresaDoRelatorio : public QObject {
    Q_OBJECT

public:
    struct Variante {
        QString naoEncontrada = QStringLiteral("Empresa não encontrada");
        // Not found: the edit keeps the typed text (else it is emptied).
        bool mantemTextoNaoEncontrado = false;
        // A cancelled pick keeps the company chosen before (else: none).
        bool cancelarMantemAEscolhida = false;
    };

    // `lista`: the window's pick list (owned by the window).
    EmpresaDoRelatorio(Sessao &sessao, QWidget &janela, ui::SaidaDeCampo &saida,
                       TForm_MovimentoRelatorioSelecao01Empresa *lista, Variante variante);

    QLabel *rotulo() const { return rotulo_; }
    QLineEdit *edit() const { return edit_; }

    // `Edit_EmpresaExit`: looks the typed text up. true when a company was chosen.
    bool pesquisar();
    // The chosen company's code, "" for none; looks the text up again first
    // when it changed since the last lookup.
    QString codigo();
    // The chosen company's RazaoSocial, "" for none.
    QString razaoSocial() const;

Q_SIGNALS:
    // A lookup ended with a company chosen.
    void escolhida();

private:
    Sessao &sessao_;
    ui::SaidaDeCampo &saida_;
    TForm_MovimentoRelatorioSelecao01Empresa *lista_;
    Variante variante_;
    QLabel *rotulo_;
    QLineEdit *edit_;
    db::ModeloDeLinhas consulta_;
    std::optional<int> linha_;
    std::optional<QString> textoPesquisado_;
};

}  // namespace ktrm

#pragma once
// "Alteração de Página e CEP (Consulta Cartoplan)": the street picker of the
// employee register. The register opens it on the streets of the employee's
// postal code; the operator may search by street name, then takes a street
// ("Alterar") or leaves it ("Cancelar").

#include "platform/ui/saida_de_campo.h"
#include "registers/regras_do_cartoplam.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ktrm {

class ListaDeRuas;
class Sessao;

class TForm_ConsultaCartoplam : public QDialog {
    Q_OBJECT

public:
    explicit TForm_ConsultaCartoplam(Sessao &sessao, QWidget *parent = nullptr);

    // The list becomes the streets whose postal code begins with `cep`.
    void consultarCep(const QString &cep);
    // Shows the picker modally: the street taken with "Alterar", none on
    // "Cancelar" or when the list is empty.
    std::optional<RuaDoCartoplam> escolher();
    // "Altera Endereço Completo": take the street, district and locality too.
    bool completo() const;

    db::ModeloPaginado *lista() const;
    void BitBtn_ConsultarClick();

private:

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    ListaDeRuas *ruas_ = nullptr;
    QLineEdit *Edit_Rua = nullptr;
    QCheckBox *CheckBox_ConsultaEspecial = nullptr;
    QPushButton *BitBtn_Consultar = nullptr;
    QPushButton *BitBtn_Alterar = nullptr;
    QPushButton *BitBtn_Cancelar = nullptr;
    QCheckBox *CheckBox_Completo = nullptr;
};

}  // namespace ktrm

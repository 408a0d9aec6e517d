/*
 * Fills the picker's two-column model with the drivers given and maps the chosen row back to its
 * driver.
 */
#include "consulta_motorista.h"

namespace ktrm {

TForm_ConsultaMotorista::TForm_ConsultaMotorista(QWidget *parent)
    : ui::Escolha(QStringLiteral("Motorista"), parent)
    , motoristas_({QStringLiteral("MotCpf"), QStringLiteral("MotNome")})
{
    setObjectName(QStringLiteral("Form_ConsultaMotorista"));
    definirModelo(&motoristas_, {{QStringLiteral("MotCpf"), QStringLiteral("C.P.F")},
                                 {QStringLiteral("MotNome"), QStringLiteral("Nome do Motorista"), 300}});
}

std::optional<Motorista> TForm_ConsultaMotorista::escolherMotorista(const QList<Motorista> &motoristas)
{
    QList<QVariantList> linhas;
    for (const Motorista &m : motoristas)
        linhas.append({m.cpf, m.nome});
    // Rows are appended in list order because the row number returned below indexes the caller's
    // list. A missing or out-of-range row counts as no choice.
    motoristas_.definirLinhas(linhas);
    const std::optional<int> linha = escolherEntreResultados();
    if (!linha || *linha < 0 || *linha >= motoristas.size())
        return std::nullopt;
    return motoristas[*linha];
}

}  // namespace ktrm

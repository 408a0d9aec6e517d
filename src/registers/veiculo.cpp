/*
 * Describes the vehicle window as data for the register template and adds what the template does
 * not know. The description pairs labels with database columns and names the controls; the
 * constructor then finds two of those controls by name. Leaving either one fills in the driver or
 * the owner in the record buffer and redraws the fields from it.
 */
#include "veiculo.h"

#include "platform/ui/dialogos.h"
#include "registers/regras_de_veiculo.h"
#include "shell/sessao.h"

#include <QLineEdit>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

DescricaoDaJanela janelaDeVeiculos()
{
    DescricaoDaJanela j;
    j.objeto = L("Form_Veiculo");
    j.titulo = L("Cadastramento de veículos");
    j.paginas = L("PageControl_Veiculo");
    j.tituloConsultar = L("Consultar veículo");
    j.tituloManutencao = L("Manutenção de veículo");
    j.grade = {{L("Placa"), L("Placa")},
               {L("MotNome"), L("Motorista")},
               {L("ProNome"), L("Proprietário")},
               {L("Ativo"), L("Ativo")}};
    // Runs parallel to the first twenty columns of cadastroDeVeiculos, so both must keep the same
    // order and that list needs at least twenty entries. Index 6 becomes DBEdit7, the driver's
    // CPF, and index 13 becomes DBEdit14, the owner's document; the constructor relies on these
    // numbers.
    const char *rotulos[] = {"Placa",        "Cadastro",     "Marca",      "Modelo",      "Ano",
                             "Cor",          "Cpf Motorista", "Motorista", "Endereço",    "Cidade",
                             "Uf",           "Cep",          "Fone",       "Cgc/Cpf Proprietário", "Proprietário",
                             "Endereço",     "Cidade",       "Uf",         "Cep",         "Fone"};
    const QStringList colunas = cadastroDeVeiculos().colunas;
    for (int i = 0; i < 20; ++i) {
        CampoDaJanela c{L("DBEdit") + QString::number(i + 1), L(rotulos[i]), colunas.at(i)};
        if (i == 1)
            c.tipo = CampoDaJanela::DataHora;
        if (i == 6)
            c.mascara = L("999.999.999-99");
        if (i == 13)
            c.mascara = L("99.999.999/9999-99");
        j.campos << c;
    }
    j.campos << CampoDaJanela{L("DBComboBox_Ativo"), L("Ativo"), L("Ativo"), CampoDaJanela::SimNao}
             << CampoDaJanela{L("DBDateEdit1"), L("Validade Cnh"), L("ValidadeCnh"), CampoDaJanela::Data}
             << CampoDaJanela{L("DBDateEdit2"), L("Validade Doc"), L("ValidadeDocumento"), CampoDaJanela::Data};
    j.campoInicial = L("DBEdit1");
    j.imprime = true;   // kept as the operators know it; there is no vehicle print
    j.consultaEmMaiusculas = false;
    // Twenty-three fields: taller than the main window's area.
    j.manutencaoRolavel = true;
    return j;
}

}  // namespace

TForm_Veiculo::TForm_Veiculo(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeVeiculos(), janelaDeVeiculos(), parent)
{
    auto *cpf = findChild<QLineEdit *>(L("DBEdit7"));
    saida_.aoSair(cpf, [this, cpf] {
        // The buffer is shown before any refusal, so the screen matches what the lookup left in
        // the record even when the document is wrong.
        const bool certo = PreencherMotorista(cadastro());
        mostrarBuffer();
        if (!certo) {
            sessao_.dialogos().recusar(cpf, L("Cpf está errado"));
        }
    });
    auto *cgc = findChild<QLineEdit *>(L("DBEdit14"));
    // Works like the driver's lookup, but a wrong document only brings a message and is not tied
    // to the field by recusar.
    saida_.aoSair(cgc, [this] {
        const bool certo = PreencherProprietario(cadastro());
        mostrarBuffer();
        if (!certo)
            sessao_.dialogos().mensagem(L("Cgc ou Cpf está errado"));
    });
    // A virtual call made while the base constructor runs does not reach this class's override, so
    // the first update is made here.
    telaAtualizada();
}

void TForm_Veiculo::telaAtualizada()
{
    // A plate typed over a stored vehicle would never be stored.
    if (auto *placa = findChild<QLineEdit *>(L("DBEdit1")))
        placa->setReadOnly(cadastro().estado() != Cadastro::Estado::Inserindo);
}

}  // namespace ktrm

/*
 * Describes the vehicle table as data for the generic register, and fills in driver and owner
 * details from vehicles already stored. cadastroDeVeiculos builds the description, including one
 * hook that normalizes the typed plate and another that stamps the registration time before an
 * insert. The two autofill functions act on a register that is not just browsing: each checks the
 * document number, then has preencher query Veiculo and set the matching fields of the current
 * record. They issue no update of their own.
 */
#include "regras_de_veiculo.h"

#include "platform/db/banco.h"
#include "shell/contexto.h"
#include "shell/funcoes.h"

#include <QRegularExpression>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Copies `campos` from the most recent other vehicle whose `chave` equals the
// typed value. The vehicle being edited is skipped: copying from its stored
// row would undo what the operator typed.
void preencher(Cadastro &veiculos, const QString &chave, const QStringList &campos)
{
    // With an empty key nothing is copied; otherwise a blank CPF could match any vehicle stored
    // with a blank one.
    const QString valor = veiculos.valor(chave).toString().trimmed();
    if (valor.isEmpty())
        return;
    const bool novo = veiculos.estado() == Cadastro::Estado::Inserindo;
    // The column names go into the SQL text as they are, so callers must pass fixed names; the
    // typed value is bound. Placa breaks ties between equal Cadastro values, so the choice is
    // repeatable.
    db::Comando c(veiculos.banco(), L("SELECT ") + campos.join(L(", ")) + L(" FROM Veiculo WHERE ") + chave
                                        + L(" = :Valor") + (novo ? QString() : L(" AND Placa <> :Propria"))
                                        + L(" ORDER BY Cadastro DESC, Placa DESC"));
    c.bind(L("Valor"), valor);
    // Bound under the same test that added the condition, so the parameter exists only when the
    // SQL names it.
    if (!novo)
        c.bind(L("Propria"), veiculos.valorAntigo(L("Placa")).toString());
    if (!c.primeira())
        return;
    // Values are read by position, in the order of the SELECT. Empty stored values overwrite typed
    // ones too; when no vehicle matches, the fields stay untouched.
    for (int i = 0; i < campos.size(); ++i)
        veiculos.definir(campos.at(i), c.texto(i));
}

}  // namespace

QString PlacaComTraco(const QString &placa)
{
    const QString p = placa.trimmed().toUpper();
    // "AB12" becomes "AB-12". "ABC-1234" and "ABC1D23" do not match, so they come back only
    // trimmed and in upper case.
    static const QRegularExpression semTraco(L("^([A-Z]{2,3})([0-9]{1,4})$"));
    const auto m = semTraco.match(p);
    return m.hasMatch() ? m.captured(1) + QLatin1Char('-') + m.captured(2) : p;
}

DescricaoDeCadastro cadastroDeVeiculos()
{
    DescricaoDeCadastro d;
    d.tabela = L("Veiculo");
    d.chave = L("Placa");
    // Room for the longest plate the dash rule builds: three letters, the dash and four digits.
    d.largura = 8;
    d.chaveDigitada = true;
    d.normalizarChave = PlacaComTraco;
    d.colunas = {L("Placa"),     L("Cadastro"),    L("Marca"),     L("Modelo"),    L("Ano"),         L("Cor"),
                 L("MotCpf"),    L("MotNome"),     L("MotEndereco"), L("MotCidade"), L("MotUf"),     L("MotCep"),
                 L("MotFone"),   L("ProCgcCpf"),   L("ProNome"),   L("ProEndereco"), L("ProCidade"), L("ProUf"),
                 L("ProCep"),    L("ProFone"),     L("Ativo"),     L("ValidadeCnh"), L("ValidadeDocumento")};
    d.consulta = L("SELECT ") + d.colunas.join(L(", ")) + L(" FROM Veiculo");
    d.ordem = L("Placa");
    d.colunasGravadas = d.colunas;
    // Neither the plate nor the registration moment of a stored vehicle is rewritten.
    for (const QString &c : d.colunas)
        if (c != L("Placa") && c != L("Cadastro"))
            d.colunasDaAlteracao << c;
    for (const QString &c : d.colunas)
        if (c != L("Cadastro") && c != L("ValidadeCnh") && c != L("ValidadeDocumento"))
            d.caixas.insert(c, Caixa::Maiusculas);
    d.criterios = {{L("Por Placa do Veículo"), CriterioDeBusca::Chave, L("Placa")},
                   {L("Por Nome do Motorista"), CriterioDeBusca::Texto, L("MotNome")},
                   {L("Por Nome do Proprietário"), CriterioDeBusca::Texto, L("ProNome")},
                   {L("Todos"), CriterioDeBusca::Filtro, L("1 = 1")},
                   {L("Ativos"), CriterioDeBusca::Filtro, L("Ativo = 'SIM'")},
                   {L("Inativos"), CriterioDeBusca::Filtro, L("Ativo = 'NAO'")}};
    d.referencias = {{L("RelacaoDeEntrega"), L("Placa")}};
    d.mensagens = {L("Veículo não encontrado"), L("Veículo não cadastrado"), L("Veículo não incluido"),
                   L("Veículo não poderá ser excluído")};
    d.mensagens.alteradaEmOutraEstacao = L("O Veículo %1 foi alterado em outra estação.");
    // The server's time now, not as some window last read it.
    d.antesDeIncluir = [](Contexto &contexto, QHash<QString, QVariant> &linha) {
        linha.insert(L("Cadastro"), contexto.dataHoraServidor());
    };
    return d;
}

bool PreencherMotorista(Cadastro &veiculos)
{
    // While browsing, the record is left alone and the number counts as right, so leaving the
    // field raises no complaint.
    if (veiculos.estado() == Cadastro::Estado::Navegando)
        return true;
    const bool certo = ValidaCpf(veiculos.valor(L("MotCpf")).toString());
    preencher(veiculos, L("MotCpf"),
              {L("MotNome"), L("MotEndereco"), L("MotCidade"), L("MotUf"), L("MotCep"), L("MotFone")});
    return certo;
}

bool PreencherProprietario(Cadastro &veiculos)
{
    if (veiculos.estado() == Cadastro::Estado::Navegando)
        return true;
    const bool certo = ValidaCgcCpf(veiculos.valor(L("ProCgcCpf")).toString());
    preencher(veiculos, L("ProCgcCpf"),
              {L("ProNome"), L("ProEndereco"), L("ProCidade"), L("ProUf"), L("ProCep"), L("ProFone")});
    return certo;
}

}  // namespace ktrm

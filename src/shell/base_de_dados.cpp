/*
 * Prepares the database for use: it applies the schema and, if no licence record exists, asks the
 * operator for the company's document and name and stores one. Giving up either answer throws
 * EncerrarPrograma, so the caller does not go on without that record.
 */
#include "base_de_dados.h"

#include "funcoes.h"
#include "host.h"
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/ui/dialogos.h"
#include "tabelas.h"

namespace ktrm {

static bool temLicenca(db::Banco &banco)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM LicencaNaMolvaric"));
    return c.primeira() && c.valor(0).toInt() > 0;
}

static void criarLicenca(db::Banco &banco, ui::Dialogos &dialogos)
{
    const QString titulo = QStringLiteral("Dados da Empresa");
    QString cgc;
    // Cancelling throws, an invalid number brings a warning and the question again, and only a
    // number accepted by ValidaCgcCpf leaves the loop.
    for (;;) {
        const auto digitado = dialogos.pedeComMascara(titulo, PerguntaDoCgcCpf, QStringLiteral("99.999.999/9999-99"));
        if (!digitado)
            throw EncerrarPrograma(QStringLiteral("CNPJ ou CPF da empresa não informado. O programa será encerrado."));
        if (ValidaCgcCpf(*digitado)) {
            cgc = *digitado;
            break;
        }
        dialogos.aviso(QStringLiteral("CNPJ/CPF inválido"));
    }
    const auto nome = dialogos.pedeTexto(titulo, QStringLiteral("Digite o Nome da Empresa"));
    if (!nome || nome->trimmed().isEmpty())
        throw EncerrarPrograma(QStringLiteral("Nome da empresa não informado. O programa será encerrado."));

    // The questions come before the transaction, so it is not held open while the operator types.
    // The licence is checked again inside it because another workstation may have stored one
    // meanwhile.
    db::Transacao transacao(banco);
    if (!temLicenca(banco))
        db::inserir(banco, QStringLiteral("LicencaNaMolvaric"),
                    {{QStringLiteral("CgcCpfDaEmpresaLicenciada"), cgc},
                     {QStringLiteral("NomeDaEmpresa"), nome->trimmed().toUpper()},
                     {QStringLiteral("ImpressaoLaser"), QStringLiteral("NAO")},
                     {QStringLiteral("UltimaNota"), QStringLiteral("000000")}});
    transacao.confirmar();
}

void prepararBanco(db::Banco &banco, ui::Dialogos &dialogos)
{
    // The order matters: the schema has to be applied before temLicenca can count rows in the
    // licence table.
    banco.definirCatalogo(&catalogoDoSistema());
    db::aplicarEsquema(banco, catalogoDoSistema());
    if (!temLicenca(banco))
        criarLicenca(banco, dialogos);
}

}  // namespace ktrm

/*
 * Gives rules their access to the database, the settings, the clock and the current user, and
 * reads and stores the firm's row. Contexto keeps references, so the three objects passed in must
 * outlive it. licenca() queries the table at each call, so values stored by GravarLicenca show at
 * the next read.
 */
#include "contexto.h"

#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "recusa.h"

namespace ktrm {

Contexto::Contexto(db::Banco &banco, Configuracao &configuracao, Relogio &relogio)
    : banco_(banco)
    , configuracao_(configuracao)
    , relogio_(relogio)
{
}

QDateTime Contexto::dataHoraServidor() const
{
    return banco_.dataHoraServidor();
}

Licenca Contexto::licenca() const
{
    // The fields below are read by position, so a column added or moved here must be matched in
    // the indexes.
    db::Comando c(banco_, QStringLiteral("SELECT CgcCpfDaEmpresaLicenciada, NomeDaEmpresa, ImpressaoLaser, UltimaNota, "
                                         "NomeParaEmail, Email, Site, Smtp, Usuario, Senha FROM LicencaNaMolvaric"));
    Licenca l;
    // Without a row the caller gets a Licenca with empty fields, not an error.
    if (c.primeira()) {
        l.cgcCpf = c.texto(0);
        l.nomeDaEmpresa = c.texto(1);
        l.impressaoLaser = c.texto(2);
        l.ultimaNota = c.texto(3);
        l.nomeParaEmail = c.texto(4);
        l.email = c.texto(5);
        l.site = c.texto(6);
        l.smtp = c.texto(7);
        l.usuario = c.texto(8);
        l.senha = c.texto(9);
    }
    return l;
}

void GravarLicenca(db::Banco &banco, const QString &cgcCpf, const Licenca &dados)
{
    db::Valores valores{{QStringLiteral("ImpressaoLaser"), dados.impressaoLaser},
                        {QStringLiteral("UltimaNota"), dados.ultimaNota},
                        {QStringLiteral("NomeParaEmail"), dados.nomeParaEmail},
                        {QStringLiteral("Email"), dados.email},
                        {QStringLiteral("Usuario"), dados.usuario},
                        {QStringLiteral("Smtp"), dados.smtp},
                        {QStringLiteral("Site"), dados.site}};
    // Listed with the others, an empty password would overwrite the stored one.
    if (!dados.senha.isEmpty())
        valores.append({QStringLiteral("Senha"), dados.senha});
    int linhas = 0;
    {
        db::Transacao transacao(banco);
        linhas = db::atualizar(banco, QStringLiteral("LicencaNaMolvaric"), valores,
                               QStringLiteral("CgcCpfDaEmpresaLicenciada = :OLD_CgcCpfDaEmpresaLicenciada"),
                               {{QStringLiteral("OLD_CgcCpfDaEmpresaLicenciada"), cgcCpf}});
        transacao.confirmar();
    }
    // Checked after the confirm, which is harmless because an update that matched no row wrote
    // nothing; `linhas` is declared outside the block to outlive the transaction.
    if (linhas == 0)
        throw Recusa(QStringLiteral("Os dados da empresa não foram encontrados"));
}

}  // namespace ktrm

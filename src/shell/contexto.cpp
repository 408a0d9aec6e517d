#include "contexto.h"

#include "platform/db/banco.h"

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
    db::Comando c(banco_, QStringLiteral("SELECT CgcCpfDaEmpresaLicenciada, NomeDaEmpresa, ImpressaoLaser, UltimaNota, "
                                         "NomeParaEmail, Email, Site, Smtp, Usuario, Senha FROM LicencaNaMolvaric"));
    Licenca l;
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

}  // namespace ktrm

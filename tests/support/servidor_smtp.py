"""Mail server of the tests, on 127.0.0.1 and a free port (printed on the
first line of stdout).

    servidor_smtp.py PASTA USUARIO SENHA [--tls CERT KEY]
                     [--recusar-rcpt ENDERECO] [--recusar-data ENDERECO]

Writes into PASTA: "conexoes" (one line per connection), "autenticacoes"
(one line per login: mechanism, "tls" or "plano", "ok" or "falhou"), and per
accepted message NNNN.eml (the bytes received) and NNNN.json (the message as
Python's email package decodes it).
"""
import asyncio
import base64
import json
import os
import ssl
import sys
import warnings

from email import message_from_bytes, policy
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    warnings.filterwarnings("ignore")
    pasta, usuario, senha = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    args = sys.argv[4:]
    contexto = None
    recusar_rcpt = set()
    recusar_data = set()
    i = 0
    while i < len(args):
        if args[i] == "--tls":
            contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            contexto.load_cert_chain(args[i + 1], args[i + 2])
            i += 3
        elif args[i] == "--recusar-rcpt":
            recusar_rcpt.add(args[i + 1].lower())
            i += 2
        elif args[i] == "--recusar-data":
            recusar_data.add(args[i + 1].lower())
            i += 2
        else:
            raise SystemExit("argumento desconhecido: " + args[i])

    def anotar(nome, linha):
        with open(os.path.join(pasta, nome), "a") as f:
            f.write(linha + "\n")

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == usuario and auth_data.password == senha
        tls = "tls" if session.ssl else "plano"
        anotar("autenticacoes", f"{mechanism} {tls} {'ok' if ok else 'falhou'}")
        return AuthResult(success=ok)

    class Tratador:
        contagem = 0

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in recusar_rcpt:
                return "550 5.1.1 Destinatario recusado"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if any(r.lower() in recusar_data for r in envelope.rcpt_tos):
                return "554 5.6.0 Mensagem recusada"
            Tratador.contagem += 1
            base = os.path.join(pasta, "%04d" % Tratador.contagem)
            bruto = envelope.original_content
            with open(base + ".eml", "wb") as f:
                f.write(bruto)
            m = message_from_bytes(bruto, policy=policy.default)
            de = m["From"]
            corpo = m.get_body(preferencelist=("html", "plain"))
            anexos = []
            for parte in m.iter_attachments():
                anexos.append({
                    "nome": parte.get_filename(),
                    "tipo": parte.get_content_type(),
                    "charset": parte.get_content_charset(),
                    "bytes": base64.b64encode(parte.get_payload(decode=True)).decode(),
                })
            dados = {
                "envelope_de": envelope.mail_from,
                "envelope_para": envelope.rcpt_tos,
                "de_nome": de.addresses[0].display_name if de and de.addresses else "",
                "de_endereco": de.addresses[0].addr_spec if de and de.addresses else "",
                "para": [a.addr_spec for a in m["To"].addresses] if m["To"] else [],
                "assunto": str(m["Subject"]),
                "data": str(m["Date"]),
                "message_id": str(m["Message-ID"]),
                "cabecalhos": list(m.keys()),
                "tipo_do_corpo": corpo.get_content_type() if corpo else "",
                "charset_do_corpo": corpo.get_content_charset() if corpo else "",
                "corpo": corpo.get_content() if corpo else "",
                "anexos": anexos,
            }
            with open(base + ".json", "w") as f:
                json.dump(dados, f)
            return "250 OK"

    class Contado(SMTP):
        def connection_made(self, transport):
            if self._original_transport is None:   # not the STARTTLS upgrade
                anotar("conexoes", "1")
            super().connection_made(transport)

    async def servir():
        laco = asyncio.get_running_loop()
        servidor = await laco.create_server(
            lambda: Contado(Tratador(), hostname="localhost", tls_context=contexto, require_starttls=False,
                            auth_require_tls=False, authenticator=autenticar),
            "127.0.0.1", 0)
        print(servidor.sockets[0].getsockname()[1], flush=True)
        await servidor.serve_forever()

    asyncio.run(servir())


if __name__ == "__main__":
    main()

#include "support/SigningIdentities.h"

#include <fstream>
#include <stdexcept>

#include "support/Process.h"

namespace drawpdf::test {

SigningIdentities& SigningIdentities::instance()
{
    static SigningIdentities identities;
    return identities;
}

SigningIdentities::SigningIdentities()
{
    makePem("rsa.pem", {"-newkey", "rsa:2048"}, "/CN=Test Signer RSA/O=Drawpdf Tests");
    makePem("ec.pem", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"}, "/CN=Test Signer EC/O=Drawpdf Tests");
    const std::filesystem::path key = work_.path() / "p12.key";
    const std::filesystem::path cert = work_.path() / "p12.crt";
    request({"-newkey", "rsa:2048"}, "/CN=Test Signer PKCS12/O=Drawpdf Tests", key, cert);
    run({"openssl", "pkcs12", "-export", "-inkey", key.string(), "-in", cert.string(), "-passout", "pass:secret",
         "-out", (store_.path() / "identity.p12").string()});
    // Not an identity: a certificate without its key is skipped by the store.
    std::filesystem::copy_file(cert, store_.path() / "lonely.pem");
}

void SigningIdentities::run(const std::vector<std::string>& command)
{
    const ProcessResult result = runProcess(command);
    if (!result.succeeded())
        throw std::runtime_error(result.describe(true));
}

void SigningIdentities::request(std::vector<std::string> keyArgs, const std::string& subject,
                                const std::filesystem::path& key, const std::filesystem::path& cert)
{
    std::vector<std::string> command{"openssl", "req", "-x509", "-nodes", "-days", "2", "-subj", subject,
                                     "-keyout", key.string(), "-out", cert.string()};
    command.insert(command.end(), keyArgs.begin(), keyArgs.end());
    run(command);
}

void SigningIdentities::makePem(const std::string& name, std::vector<std::string> keyArgs, const std::string& subject)
{
    const std::filesystem::path key = work_.path() / (name + ".key");
    const std::filesystem::path cert = work_.path() / (name + ".crt");
    request(std::move(keyArgs), subject, key, cert);
    std::ofstream out(store_.path() / name, std::ios::binary);
    out << std::ifstream(cert, std::ios::binary).rdbuf() << std::ifstream(key, std::ios::binary).rdbuf();
}

std::string pdfsig(const std::string& path, const Password& password)
{
    std::vector<std::string> command{"pdfsig"};
    addPopplerPassword(command, password);
    command.push_back(path);
    const ProcessResult result = runProcess(command);
    return result.out + result.err;
}

} // namespace drawpdf::test

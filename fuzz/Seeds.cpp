// Writes the fuzzers' seed inputs into the directory given, one folder per target: the images and ICC
// profiles the tests make in code, small subsets of the Debian fonts the tests draw with, and signing
// identities made with the openssl tool as the signature tests make them (no key is kept in the
// repository), and pseudo-random call sequences.
//
//   fuzz_seeds DIRECTORY

#include <hb-subset.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/codec/DefaultProfiles.h"
#include "support/ImageFiles.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using drawpdf::test::JpegFile;
using drawpdf::test::PngFile;

// Creates the target's folder on the way, so callers only name the file; a seed left by an earlier
// run is replaced.
void write(const fs::path& path, const Core::ByteArray& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fixed sample data, the same on each run. Values wrap at 256: the bytes start 7, 36, 65, and
// index 9 gives 268, stored as 12. As 29 is odd, the pattern repeats only after 256 bytes.
std::vector<std::uint8_t> ramp(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 29 + 7);
    return bytes;
}

void writeImages(const fs::path& root)
{
    // Rows as libpng takes them: packed samples, 16-bit big-endian.
    const auto rows = [](int width, int height, int bitsPerPixel) {
        // Each row is rounded up to whole bytes before it is multiplied by the height, since PNG
        // rows start on a byte boundary. Five 4-bit pixels are 20 bits, so 3 bytes a row and 9 for
        // three rows; rounding the total instead would give 8.
        return ramp(static_cast<std::size_t>((width * bitsPerPixel + 7) / 8 * height));
    };
    write(root / "png" / "gray1.png", writePng(PngFile(5, 3, 1, PNG_COLOR_TYPE_GRAY, rows(5, 3, 1))));
    write(root / "png" / "gray4.png", writePng(PngFile(5, 3, 4, PNG_COLOR_TYPE_GRAY, rows(5, 3, 4)).withTransparentGray(3)));
    write(root / "png" / "gray16.png", writePng(PngFile(4, 4, 16, PNG_COLOR_TYPE_GRAY, rows(4, 4, 16))));
    // The helper takes bits per pixel, not per sample: gray with alpha at depth 8 is 16, and RGBA
    // at depth 16 is 64.
    write(root / "png" / "gray-alpha.png", writePng(PngFile(4, 4, 8, PNG_COLOR_TYPE_GRAY_ALPHA, rows(4, 4, 16))));
    write(root / "png" / "rgb.png", writePng(PngFile(4, 3, 8, PNG_COLOR_TYPE_RGB, rows(4, 3, 24))));
    // Nine pixels a side is one more than the 8 by 8 tile of Adam7 interlacing, so all seven
    // passes hold pixels and some end in a partial tile.
    write(root / "png" / "rgba16-interlaced.png",
          writePng(PngFile(9, 9, 16, PNG_COLOR_TYPE_RGBA, rows(9, 9, 64)).interlace()));
    // Two-bit samples index 0 to 3, and the palette has four RGB entries, so no pixel points past
    // it. Only two alpha values are given: entry 0 is transparent, entry 1 about half, and PNG
    // treats the rest as opaque.
    write(root / "png" / "palette-trns.png",
          writePng(PngFile(6, 2, 2, PNG_COLOR_TYPE_PALETTE, rows(6, 2, 2))
                       .withPalette({255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {0, 128})));
    write(root / "png" / "gray-icc.png",
          writePng(PngFile(3, 3, 8, PNG_COLOR_TYPE_GRAY, rows(3, 3, 8)).withProfile(drawpdf::test::grayProfile())));

    write(root / "jpeg" / "gray.jpg", writeJpeg(JpegFile(8, 8, 1, ramp(64))));
    // Neither side is a multiple of the 8-sample JPEG block, so the last block in each direction
    // is only partly covered by the image.
    write(root / "jpeg" / "rgb.jpg", writeJpeg(JpegFile(17, 9, 3, ramp(17 * 9 * 3))));
    write(root / "jpeg" / "cmyk-adobe.jpg", writeJpeg(JpegFile(8, 8, 4, ramp(256)).withAdobeMarker()));
    write(root / "jpeg" / "gray-icc.jpg", writeJpeg(JpegFile(8, 8, 1, ramp(64)).withProfile(drawpdf::test::grayProfile())));

    write(root / "icc" / "gray.icc", drawpdf::test::grayProfile());
    write(root / "icc" / "cmyk.icc", drawpdf::test::cmykProfile());
    write(root / "icc" / "adobe-rgb.icc", Core::DefaultProfiles::adobeRGB1998());
}

// A subset with the glyphs of a few characters, renumbered, its layout tables kept: a small font with
// every table kind the library reads.
Core::ByteArray subsetFont(const std::string& path, const char32_t* characters)
{
    const Core::ByteArray file = drawpdf::fuzz::readFile(path);
    if (file.empty())
        return {};
    // The blob refers to the bytes of file without copying them, so file must stay alive and
    // unchanged until the blob is released at the end.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    // The list ends at the zero character. Code points go into a set, so their order and repeats
    // make no difference.
    for (const char32_t* c = characters; *c; ++c)
        hb_set_add(hb_subset_input_unicode_set(input), *c);
    // Stays empty when the subset fails, which the caller takes as no font.
    Core::ByteArray out;
    if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
        hb_blob_t* result = hb_face_reference_blob(subset);
        unsigned length = 0;
        const char* data = hb_blob_get_data(result, &length);
        // The data pointer belongs to result, so the bytes are taken before that blob is
        // destroyed.
        out = Core::ByteArray(reinterpret_cast<const std::uint8_t*>(data), length);
        hb_blob_destroy(result);
        hb_face_destroy(subset);
    }
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

// A font that is not installed costs only its own seed: the loop prints a message and goes on,
// while the Type 1 files are passed over silently.
void writeFonts(const fs::path& root)
{
    struct Seed {
        const char* name;
        const char* path;
        const char32_t* characters;
    };
    const Seed seeds[] = {
        {"dejavu-sans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"AVWaTofi\u00E9\u03B1\u0416"},
        {"nimbus-sans.otf", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", U"AVWaTofi\u00E9"},
        {"noto-arabic.ttf", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", U"\u0639\u0631\u0628 "},
        {"lohit-devanagari.ttf", "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
         U"\u0939\u093F\u0902\u094D\u0926 "},
        {"ipa-gothic.ttf", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", U"\u65E5\u672C\u8A9E"},
    };
    for (const Seed& seed : seeds) {
        const Core::ByteArray font = subsetFont(seed.path, seed.characters);
        if (font.empty())
            std::fprintf(stderr, "fuzz_seeds: no subset of %s\n", seed.path);
        else
            write(root / "font" / seed.name, font);
    }
    // Type 1 programs cannot be subset: the smallest URW one, in both of its file forms.
    for (const char* path : {"/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1",
                             "/usr/share/fonts/X11/Type1/StandardSymbolsPS.pfb"}) {
        const Core::ByteArray font = drawpdf::fuzz::readFile(path);
        if (!font.empty())
            write(root / "font" / fs::path(path).filename(), font);
    }
}

// Reports a failed command on stderr and returns false, so callers can leave out the steps that
// need its output.
bool run(const std::vector<std::string>& command)
{
    const drawpdf::test::ProcessResult result = drawpdf::test::runProcess(command);
    if (!result.succeeded())
        std::fprintf(stderr, "fuzz_seeds: %s\n", result.describe().c_str());
    return result.succeeded();
}

// The certificate target reads a leading byte (0 PEM, 1 PKCS#12) before the file.
void writeIdentity(const fs::path& path, std::uint8_t kind, const fs::path& file)
{
    // The braces make a single byte holding kind; the file follows it, so a PKCS#12 seed is 1 and
    // then the store's bytes.
    Core::ByteArray bytes{kind};
    bytes.append(drawpdf::fuzz::readFile(file.string()));
    write(path, bytes);
}

void writeIdentities(const fs::path& root)
{
    // Keys and certificates are built here and the folder is removed at the end; only what
    // writeIdentity puts under certificate remains.
    const fs::path work = root / "openssl";
    fs::create_directories(work);
    // Makes a self-signed certificate and its key as name.crt and name.key in the work folder. The
    // key is left unencrypted, so openssl does not stop to ask for a passphrase; keyArgs choose
    // the key type.
    const auto request = [&work](const std::string& name, std::vector<std::string> keyArgs) {
        std::vector<std::string> command{"openssl", "req", "-x509", "-nodes", "-days", "2", "-subj",
                                         "/CN=Fuzz Signer " + name + "/O=Drawpdf Fuzzing",
                                         "-keyout", (work / (name + ".key")).string(),
                                         "-out", (work / (name + ".crt")).string()};
        command.insert(command.end(), keyArgs.begin(), keyArgs.end());
        return run(command);
    };
    if (request("ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"})) {
        // The streams are temporaries, destroyed at the end of this statement, so the joined file
        // is flushed and closed before writeIdentity reads it. The certificate comes first here
        // and the key first in the RSA files, which gives seeds of both orders.
        std::ofstream(work / "ec.pem", std::ios::binary)
            << std::ifstream(work / "ec.crt", std::ios::binary).rdbuf() << std::ifstream(work / "ec.key", std::ios::binary).rdbuf();
        writeIdentity(root / "certificate" / "ec.pem", 0, work / "ec.pem");
    }
    if (request("rsa", {"-newkey", "rsa:1024"})) {
        std::ofstream(work / "rsa.pem", std::ios::binary)
            << std::ifstream(work / "rsa.key", std::ios::binary).rdbuf() << std::ifstream(work / "rsa.crt", std::ios::binary).rdbuf();
        writeIdentity(root / "certificate" / "rsa.pem", 0, work / "rsa.pem");
        // The same identity with its key encrypted under the store's password.
        if (run({"openssl", "pkey", "-in", (work / "rsa.key").string(), "-aes256", "-passout", "pass:secret", "-out",
                 (work / "rsa-encrypted.key").string()})) {
            std::ofstream(work / "rsa-encrypted.pem", std::ios::binary)
                << std::ifstream(work / "rsa-encrypted.key", std::ios::binary).rdbuf()
                << std::ifstream(work / "rsa.crt", std::ios::binary).rdbuf();
            writeIdentity(root / "certificate" / "rsa-encrypted.pem", 0, work / "rsa-encrypted.pem");
        }
        // Needs only the plain RSA key and certificate, so it runs even when encrypting the key
        // failed.
        if (run({"openssl", "pkcs12", "-export", "-inkey", (work / "rsa.key").string(), "-in",
                 (work / "rsa.crt").string(), "-passout", "pass:secret", "-out", (work / "rsa.p12").string()}))
            writeIdentity(root / "certificate" / "rsa.p12", 1, work / "rsa.p12");
    }
    fs::remove_all(work);
}

// Any bytes decode to a call sequence; a few fixed pseudo-random streams start the call fuzzer with
// long, varied ones.
void writeCallSequences(const fs::path& root)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        // The standard fixes the output of mt19937 for a given seed, so each file is the same on
        // every run and platform.
        std::mt19937 generator(seed);
        // Lengths grow with the seed, from 256 bytes for the first to 2048 for the eighth.
        Core::ByteArray bytes(256 * seed);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(generator());
        write(root / "document" / ("random-" + std::to_string(seed)), bytes);
    }
}

} // namespace

// Returns 2 for a wrong argument count. Fonts that are absent and openssl commands that fail do
// not change the 0 returned otherwise, so stderr is where to look when seeds are lacking.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIRECTORY\n");
        return 2;
    }
    const fs::path root = argv[1];
    drawpdf::fuzz::silenceLog();
    writeImages(root);
    writeFonts(root);
    writeIdentities(root);
    writeCallSequences(root);
    return 0;
}

// The art build's own tool.
//
//   quillowen-art render RSVG MANIFEST SOURCE PICTURE OUTPUT
//     Renders one SVG source with rsvg-convert into OUTPUT: a PNG, or a JPEG for a .jpg picture.
//     Fails, naming the source, when it is missing, does not render, has no manifest line or is
//     not the manifest's size (the sizes are the game's hit boxes). OUTPUT is replaced at once,
//     never left half written.
//   quillowen-art report MANIFEST ART_ROOT COMPLETE_FOLDERS KIT_DIR
//     Prints how many pictures of the manifest have art, removes rendered pictures whose source is
//     gone, and fails naming every picture of a complete folder that has no source.

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#include <spawn.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ArtTables.h"
#include "engine/Texture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 90;

int fail(const std::string& message) {
    std::cerr << "art: " << message << "\n";
    return 1;
}

// Runs a program with its arguments as given (no shell between), returning its exit status.
int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 127;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int render(const std::string& rsvg, const fs::path& manifest, const fs::path& source,
           const std::string& picture, const fs::path& output) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return fail("missing source " + source.string() + " for " + picture);
    eng::PictureSizes sizes;
    if (!sizes.loadManifest(manifest)) return fail("cannot read the manifest " + manifest.string());
    const auto size = sizes.manifestSize(picture);
    if (!size)
        return fail(source.string() + " draws " + picture + ", which has no line in " + manifest.string());
    const int wantW = static_cast<int>(std::lround(size->width));
    const int wantH = static_cast<int>(std::lround(size->height));

    fs::create_directories(output.parent_path(), ec);
    const fs::path rendered = output.string() + ".render.png";
    if (runProgram({rsvg, "--format", "png", "--output", rendered.string(), source.string()}) != 0) {
        fs::remove(rendered, ec);
        return fail("cannot render " + source.string() + " (see rsvg-convert's message above)");
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load(rendered.string().c_str(), &w, &h, &channels, 4);
    if (!rgba) {
        fs::remove(rendered, ec);
        return fail("rendering " + source.string() + " gave no readable picture");
    }
    const auto done = [&](int status) {
        stbi_image_free(rgba);
        fs::remove(rendered, ec);
        return status;
    };
    if (w != wantW || h != wantH) {
        return done(fail(source.string() + " is " + std::to_string(w) + " x " + std::to_string(h) + " but " +
                         picture + " is " + std::to_string(wantW) + " x " + std::to_string(wantH) +
                         " in the manifest (set the SVG's width, height and viewBox to it)"));
    }
    const fs::path part = output.string() + ".part";
    if (output.extension() == ".jpg") {
        // A .jpg picture is an opaque background: whatever the source left transparent becomes white.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
            const int a = rgba[i * 4 + 3];
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] =
                    static_cast<std::uint8_t>((rgba[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
        }
        if (!stbi_write_jpg(part.string().c_str(), w, h, 3, rgb.data(), kJpegQuality))
            return done(fail("cannot write " + part.string()));
    } else {
        fs::copy_file(rendered, part, fs::copy_options::overwrite_existing, ec);
        if (ec) return done(fail("cannot write " + part.string() + ": " + ec.message()));
    }
    fs::rename(part, output, ec);
    if (ec) return done(fail("cannot write " + output.string() + ": " + ec.message()));
    return done(0);
}

int report(const fs::path& manifest, const fs::path& artRoot, const fs::path& completeFile,
           const fs::path& kit) {
    eng::PictureSizes sizes;
    if (!sizes.loadManifest(manifest)) return fail("cannot read the manifest " + manifest.string());
    const auto complete = art::readCompleteFolders(completeFile);
    if (!complete) return fail("cannot read " + completeFile.string());
    std::error_code ec;
    int withArt = 0;
    std::vector<std::string> missing;
    for (const auto& [picture, size] : sizes.manifest()) {
        if (fs::is_regular_file(artRoot / art::sourceFor(picture), ec)) {
            ++withArt;
        } else if (complete->covers(picture)) {
            missing.push_back(picture);
        }
    }
    // A rendered picture whose source was removed would otherwise keep showing the old drawing.
    if (fs::is_directory(kit / "gfx", ec)) {
        std::vector<fs::path> stale;
        for (const auto& entry : fs::recursive_directory_iterator(kit / "gfx", ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const std::string picture = fs::relative(entry.path(), kit, ec).generic_string();
            if (!fs::is_regular_file(artRoot / art::sourceFor(picture), ec)) stale.push_back(entry.path());
        }
        for (const auto& file : stale) {
            std::cout << "art: removing " << file.string() << " (its source is gone)\n";
            fs::remove(file, ec);
        }
    }
    std::cout << "art: " << withArt << " of " << sizes.manifestCount()
              << " pictures have art; the others show "
              << "their placeholders\n";
    for (const auto& picture : missing) {
        std::cerr << "art: missing source " << (artRoot / art::sourceFor(picture)).string() << " for "
                  << picture << " (listed complete in " << completeFile.filename().string() << ")\n";
    }
    return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "render") return render(args[1], args[2], args[3], args[4], args[5]);
    if (args.size() == 5 && args[0] == "report") return report(args[1], args[2], args[3], args[4]);
    std::cerr << "usage: quillowen-art render RSVG MANIFEST SOURCE PICTURE OUTPUT\n"
                 "       quillowen-art report MANIFEST ART_ROOT COMPLETE_FOLDERS KIT_DIR\n";
    return 2;
}

"""The Debian package that cpack makes: its name, its files, its dependencies, and that apt can
install it on this system with what the archive offers."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("LECTORIA_BUILD_DIR", "")
VERSION = os.environ.get("LECTORIA_VERSION", "")


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BUILD or not VERSION:
            raise unittest.SkipTest("LECTORIA_BUILD_DIR or LECTORIA_VERSION is not set")
        cls.out = tempfile.mkdtemp(prefix="lectoria-deb-")
        run("cpack", "-G", "DEB", "-B", cls.out, cwd=BUILD)
        cls.deb = os.path.join(cls.out, f"lectoria_{VERSION}_amd64.deb")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def test_contents(self):
        files = {line.split()[-1].lstrip(".") for line in run("dpkg-deb", "-c", self.deb).splitlines()}
        for path in ("/usr/bin/lectoria", "/usr/bin/lectoria-import",
                     "/usr/share/lectoria/bible.mdb", "/usr/share/lectoria/12normal.rpt",
                     "/usr/share/lectoria/lectoria.hlp", "/usr/share/lectoria/icons/print.svg",
                     "/usr/share/applications/org.lectoria.Lectoria.desktop",
                     "/usr/share/metainfo/org.lectoria.Lectoria.metainfo.xml",
                     "/usr/share/icons/hicolor/scalable/apps/org.lectoria.Lectoria.svg",
                     "/usr/share/icons/hicolor/48x48/apps/org.lectoria.Lectoria.png",
                     "/usr/share/man/man1/lectoria.1.gz", "/usr/share/doc/lectoria/copyright",
                     "/usr/share/doc/lectoria/changelog.gz"):
            self.assertIn(path, files)
        self.assertFalse([f for f in files if not f.startswith("/usr/")], "files outside /usr")

    def test_dependencies_are_those_of_the_binaries(self):
        fields = {k: run("dpkg-deb", "-f", self.deb, k).strip() for k in ("Package", "Version", "Architecture", "Depends")}
        self.assertEqual((fields["Package"], fields["Version"], fields["Architecture"]), ("lectoria", VERSION, "amd64"))
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        # The libraries linked, as dpkg-shlibdeps finds them, and the SVG plugin loaded at run time.
        for package in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
                        "libsqlite3-0", "libqt6svg6"):
            self.assertIn(package, depends)
        self.assertRegex(fields["Depends"], r"libqt6widgets6 \(>= [0-9.]+\)")

    def test_apt_can_install_it(self):
        # A dry run against this system's package lists: every dependency resolves.
        out = run("apt-get", "install", "--simulate", "--no-install-recommends", self.deb)
        self.assertIn("Inst lectoria", out)

    def test_extracted_program_runs(self):
        root = os.path.join(self.out, "root")
        run("dpkg-deb", "-x", self.deb, root)
        out = run(os.path.join(root, "usr", "bin", "lectoria"), "--version")
        self.assertEqual(out.strip(), f"lectoria {VERSION}")


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Writes the seeds of the model reader fuzz targets into fuzz/seeds/<target>/: small GEO files in
both header forms, 3DS files with meshes, texture vertices, material groups, materials of every
colour and percentage form, texture maps, a camera and a light, OBJ files with an MTL file after
a zero byte, and STL files in ASCII and binary."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


README = ("Seeds of {target}: written by fuzz/makeModelSeeds.py (run it again after changing it); "
          "{what}\n")
WHAT = {
    "fuzz_vorx_geo": "GEO files in both header forms, with bad polygon lines.",
    "fuzz_vorx_3ds": "3DS files with meshes, texture vertices, material groups, materials of every colour\n"
                     "and percentage form, texture maps, a camera and a light.",
    "fuzz_vorx_obj": "OBJ files, then a zero byte, then the MTL file that the OBJ names as m.mtl.",
    "fuzz_vorx_stl": "STL files in ASCII (one cut short) and binary.",
}


def save(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "README.md"), "w") as f:
        f.write(README.format(target=target, what=WHAT[target]))
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


# ---- GEO
QUAD = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
save("fuzz_vorx_geo", "3dg1", "3DG1\n4\n" + QUAD + "4 0 1 2 3\n3 0 1 2\n")
save("fuzz_vorx_geo", "gour_faults", "gour\n4\n" + QUAD + "5 0 1\n2 0 1\n\n3 0 1 9\n")
save("fuzz_vorx_geo", "counts", "4 2 6\n" + QUAD + "4 1 2 3 4\n3 1 2 3\n")


# ---- 3DS
def chunk(cid, content=b""):
    return struct.pack("<HI", cid, 6 + len(content)) + content


def vec3(x, y, z):
    return struct.pack("<3f", x, y, z)


def zstr(s):
    return s.encode() + b"\0"


def pct(cid, p):
    return chunk(cid, chunk(0x0030, struct.pack("<H", p)))


def tex_map(cid, name, u, v):
    return chunk(cid, chunk(0xA300, zstr(name)) + chunk(0xA356, struct.pack("<f", u)) +
                 chunk(0xA354, struct.pack("<f", v)) + chunk(0xA358, struct.pack("<f", 0.5)))


def material(name, extra=b""):
    return chunk(0xAFFF, chunk(0xA000, zstr(name)) +
                 chunk(0xA010, chunk(0x0010, vec3(0.2, 0.2, 0.2))) +
                 chunk(0xA020, chunk(0x0011, bytes([200, 10, 10]))) +
                 chunk(0xA030, chunk(0x0012, bytes([255, 255, 255]))) +
                 pct(0xA040, 40) + pct(0xA041, 10) + pct(0xA050, 20) +
                 chunk(0xA052, chunk(0x0031, struct.pack("<f", 0.3))) + extra)


def trimesh(name, n_faces, groups=b"", tex_first=True):
    pts = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
    point_array = chunk(0x4110, struct.pack("<H", 4) + b"".join(vec3(*p) for p in pts))
    tex = chunk(0x4140, struct.pack("<H", 4) + b"".join(struct.pack("<2f", p[0], p[1]) for p in pts))
    faces = struct.pack("<H", n_faces) + b"".join(struct.pack("<4H", 0, 1, 2 + i % 2, 7) for i in range(n_faces))
    body = (tex + point_array) if tex_first else (point_array + tex)
    return chunk(0x4000, zstr(name) + chunk(0x4100, body + chunk(0x4120, faces + groups)))


def group(name, faces):
    return chunk(0x4130, zstr(name) + struct.pack("<H", len(faces)) + b"".join(struct.pack("<H", f) for f in faces))


def main3ds(editor):
    return chunk(0x4D4D, chunk(0x0002, struct.pack("<i", 3)) + chunk(0x3D3D, editor))


camera = chunk(0x4000, zstr("Cam 1") + chunk(0x4700, vec3(0, -10, 2) + vec3(0, 0, 0) + struct.pack("<2f", 15, 35)))
light = chunk(0x4000, zstr("Lamp") + chunk(0x4600, vec3(1, 2, 3) + chunk(0x0010, vec3(1, 1, 0.5))))
save("fuzz_vorx_3ds", "scene",
     main3ds(material("A", tex_map(0xA200, "maps\\wood.jpg", 2, 1) + tex_map(0xA230, "bump.png", 1, 1)) +
             material("B b") + trimesh("Box 01", 4, group("A", [0, 1, 3]) + group("B b", [2])) + camera + light))
save("fuzz_vorx_3ds", "plain", main3ds(trimesh("Plain", 2, tex_first=False)))

# ---- OBJ, then a zero byte, then the MTL file
OBJ = ("mtllib m.mtl\n# comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nV 0 1 0\nvt 0 0\nvt 1 0 0\nvt 1 1\n"
       "vn 0 0 1\ng group\no object\nusemtl A\nf 1 2 3\nf 1/1/1 2//1 3/3/1\nusemtl B b\n"
       "f -1/-1/-1 -2/-2/-1 -3/-3/-1\nusemtl (null)\nf 1 2 3 4\nusemtl Missing\nf\n")
MTL = ("newmtl A\nKa 0.2 0.2 0.2\nKd 0.8 0 0\nKs 1 1 1\nTf 1 1 1\nillum 2\nd 0.5\nNs 64\nsharpness 60\nNi 1.5\n"
       "map_Kd maps\\wood.jpg\nmap_bump bump.png\nnewmtl B b\nKd spectral 300 0.5\nKa xyz 1 1 1\nbump b.png\n")
save("fuzz_vorx_obj", "with_mtl", OBJ + "\0" + MTL)
save("fuzz_vorx_obj", "bare", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")

# ---- STL
FACET = "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n"
save("fuzz_vorx_stl", "ascii", "solid t\n" + FACET + FACET.replace("0 0 1", "0 0 0") + "endsolid t\n")
save("fuzz_vorx_stl", "ascii_cut", "solid t\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0")
tris = [((0, 0, 1), (0, 0, 0), (1, 0, 0), (0, 1, 0)), ((0, 0, 0), (0, 0, 0), (0, 1, 0), (1, 0, 0))]
binary = b"binary stl".ljust(80, b" ") + struct.pack("<I", len(tris))
for t in tris:
    binary += b"".join(vec3(*v) for v in t) + struct.pack("<H", 0)
save("fuzz_vorx_stl", "binary", binary)

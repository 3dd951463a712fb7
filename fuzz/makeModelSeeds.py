#!/usr/bin/env python3
"""Writes the seeds of the model reader and plot record fuzz targets into fuzz/seeds/<target>/: small GEO files in
both header forms, 3DS files with meshes, texture vertices, material groups, materials of every
colour and percentage form, texture maps, a camera and a light, OBJ files with an MTL file after
a zero byte, STL files in ASCII and binary, Collada documents, MD3 models and animation-frames
files."""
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
    "fuzz_vorx_collada": "Collada documents of versions 1.4 and 1.3 with every primitive kind, effects,\n"
                         "materials, images, cameras, lights, node libraries and controllers.",
    "fuzz_vorx_md3": "MD3 models of two frames, one with a surface.",
    "fuzz_vorx_animframes": "Animation-frames files with inline X3D frames and a frame given as a data: URL.",
    "fuzz_vorx_plotrecords": "Curve and surface records: a plain square surface with a curve, indexes and\n"
                             "polyline lengths outside the points, coordinates that are not numbers or huge,\n"
                             "and data boxes that are empty or without extent.",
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

# ---- Collada
POS = ('<source id="p"><float_array id="pa" count="12">0 0 0 1 0 0 1 1 0 0 1 0</float_array><technique_common>'
       '<accessor source="#pa" count="4" stride="3"><param name="X" type="float"/><param name="Y" type="float"/>'
       '<param name="Z" type="float"/></accessor></technique_common></source>'
       '<source id="uv"><float_array id="uva" count="8">0 0 1 0 1 1 0 1</float_array><technique_common>'
       '<accessor source="#uva" count="4" stride="2"><param name="S" type="float"/><param name="T" type="float"/>'
       '</accessor></technique_common></source><vertices id="v"><input semantic="POSITION" source="#p"/></vertices>')
IN = '<input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#uv" offset="1"/>'
PRIMS = ('<triangles material="sym">' + IN + '<p>0 0 1 1 2 2</p></triangles>'
         '<polylist>' + IN + '<vcount>3 0 4</vcount><p>0 0 1 1 2 2 0 0 1 1 2 2 3 3</p></polylist>'
         '<polygons>' + IN + '<p>0 0 1 1 2 2 3 3</p></polygons>'
         '<trifans>' + IN + '<p>0 0 1 1 2 2 3 3</p></trifans><tristrips>' + IN + '<p>0 0 1 1 2 2 3 3</p></tristrips>'
         '<lines><input semantic="VERTEX" source="#v"/><p>0 1 2</p></lines>'
         '<linestrips><input semantic="VERTEX" source="#v"/><p>0 1 2 3</p></linestrips>')
COLLADA14 = ('<?xml version="1.0"?><COLLADA version="1.4.1">'
             '<library_images><image id="img"><init_from>tex.png</init_from></image></library_images>'
             '<library_effects><effect id="fx"><profile_COMMON>'
             '<newparam sid="s"><surface type="2D"><init_from>img</init_from></surface></newparam>'
             '<newparam sid="t"><sampler2D><source>s</source></sampler2D></newparam><technique sid="c"><phong>'
             '<emission><color>0 0 0 1</color></emission><ambient><color>0.1 0.1 0.1 1</color></ambient>'
             '<diffuse><texture texture="t" texcoord="uv"/></diffuse><specular><color>1 1 1 1</color></specular>'
             '<shininess><float>64</float></shininess><reflectivity><float>0.5</float></reflectivity>'
             '<transparent opaque="RGB_ZERO"><color>0.5 0.5 0.5 1</color></transparent>'
             '<transparency><float>0.5</float></transparency></phong></technique></profile_COMMON></effect>'
             '</library_effects><library_materials><material id="m"><instance_effect url="#fx"/></material>'
             '</library_materials><library_geometries><geometry id="g"><mesh>' + POS + PRIMS +
             '</mesh><extra><technique profile="MAYA"><double_sided>1</double_sided></technique></extra></geometry>'
             '</library_geometries><library_controllers><controller id="c"><skin source="#g"><bind_shape_matrix>'
             '1 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix></skin></controller></library_controllers>'
             '<library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>45</yfov>'
             '<znear>0.1</znear><zfar>100</zfar></perspective></technique_common></optics></camera>'
             '<camera id="ortho"><optics><technique_common><orthographic><xmag>2</xmag><aspect_ratio>1.5'
             '</aspect_ratio></orthographic></technique_common></optics></camera></library_cameras>'
             '<library_lights><light id="l"><technique_common><spot><color>1 1 1</color><falloff_angle>30'
             '</falloff_angle></spot></technique_common><extra><technique profile="blender"><dist>5</dist>'
             '</technique></extra></light></library_lights>'
             '<library_nodes><node id="A"><instance_node url="#B"/></node><node id="B"><scale>2 2 2</scale>'
             '<instance_geometry url="#g"/></node></library_nodes>'
             '<library_visual_scenes id="lvs"><visual_scene id="vs"><node id="n"><matrix>1 0 0 0 0 1 0 0 0 0 1 0 '
             '0 0 0 1</matrix><translate>1 2 3</translate><rotate>0 1 0 90</rotate><lookat>0 0 5 0 0 0 0 1 0'
             '</lookat><instance_geometry url="#g"><bind_material><technique_common><instance_material '
             'symbol="sym" target="#m"/></technique_common></bind_material></instance_geometry>'
             '<instance_controller url="#c"/><instance_camera url="#cam"/><instance_light url="#l"/>'
             '<instance_node url="#A"/><node id="inner"/></node></visual_scene></library_visual_scenes>'
             '<scene><instance_visual_scene url="#vs"/></scene></COLLADA>')
save("fuzz_vorx_collada", "v14", COLLADA14)
save("fuzz_vorx_collada", "v13",
     '<?xml version="1.0"?><COLLADA version="1.3.1"><library type="MATERIAL"><material id="m"><shader><technique>'
     '<pass><program><param name="DIFFUSE" type="float3">1 0 0</param><param name="SHININESS" type="float">32'
     '</param><param name="TRANSPARENCY" type="float">0.5</param></program></pass></technique></shader>'
     '</material></library><library type="GEOMETRY"><geometry id="g"><mesh>' + POS +
     '<triangles material="#m"><input semantic="VERTEX" source="#v" idx="0"/><p>0 1 2</p></triangles>'
     '</mesh></geometry></library><scene id="s"><node id="n"><instance url="#g"/></node></scene></COLLADA>')


# ---- MD3: two frames of one surface with one triangle
def md3(frames=2):
    verts, tris = 3, 1
    surface_size = 108 + tris * 12 + verts * 8 + frames * verts * 8
    surfaces_offset = 108 + frames * 56
    b = b"IDP3" + struct.pack("<i", 15) + b"model".ljust(64, b"\0")
    b += struct.pack("<10i", 0, frames, 0, 1, 0, 108, surfaces_offset, surfaces_offset, surfaces_offset + surface_size, 0)[:36]
    b += b"\0" * (56 * frames)
    b += b"IDP3" + b"surface".ljust(64, b"\0")
    b += struct.pack("<10i", 0, frames, 0, verts, tris, 108, 108, 108 + tris * 12, 108 + tris * 12 + verts * 8,
                     surface_size)
    b += struct.pack("<3i", 0, 1, 2) + struct.pack("<6f", 0, 0.25, 1, 0, 0, 1)
    for f in range(frames):
        for v in range(verts):
            b += struct.pack("<4h", 64 * (v + f), -64 * f, 32, 0)
    return b


save("fuzz_vorx_md3", "two_frames", md3())
save("fuzz_vorx_md3", "no_frames", md3(0))


# ---- animation-frames files
def frame(time, translation, name="T"):
    return ('<frame time="%s"><X3D><Scene><Transform DEF="%s" translation="%s"><Shape><Box/></Shape></Transform>'
            '</Scene></X3D></frame>' % (time, name, translation))


save("fuzz_vorx_animframes", "one", "<animation>" + frame("0", "0 0 0") + frame("0.2", "1 0 0") + "</animation>")
save("fuzz_vorx_animframes", "two",
     '<animations><animation name="walk" scenes_per_time="10" loop="true" backwards="true" '
     'equality_epsilon="0.01" optimization="none">' + frame("0", "0 0 0") + frame("0.3", "0 0 0") +
     frame("0.5", "1 0 0", "U") + '</animation><animation name="data"><frame time="0" '
     'url="data:model/x3d+vrml,#X3D V3.2 utf8" bounding_box_center="0 0 0" bounding_box_size="1 1 1"/>'
     '</animation></animations>')


# ---- plot records: twelve box coordinates, a line width, points, polyline lengths, then indexes
# (every fifth one followed by a texture coordinate and a normal)
def small(v):
    return bytes([0, v & 0xFF])


def big(v):
    return bytes([255]) + struct.pack("<d", v)


def plot(box, width, points, lengths, indexes):
    b = b"".join(box * 2) + bytes([width, len(points)]) + b"".join(c for p in points for c in p)
    b += bytes([len(lengths)]) + bytes(n & 0xFF for n in lengths)
    for i, n in enumerate(indexes, 1):
        b += bytes([n & 0xFF])
        if i % 5 == 0:
            b += small(8) + small(8)
    return b


SQUARE = [[small(0), small(0), small(0)], [small(80), small(0), small(0)], [small(80), small(40), small(0)],
          [small(0), small(40), small(8)]]
BOX = [small(0), small(0), small(0), small(80), small(40), small(40)]
save("fuzz_vorx_plotrecords", "square", plot(BOX, 8, SQUARE, [4], [0, 1, 2, 0, 2, 3]))
save("fuzz_vorx_plotrecords", "outside", plot(BOX, 8, SQUARE, [3, 10, -2], [0, 1, 100, 0, -3, 3, 1]))
save("fuzz_vorx_plotrecords", "not_numbers",
     plot([big(float("nan")), small(0), big(1e300), small(8), big(float("inf")), small(8)], 200,
          [[big(float("nan")), big(1e300), small(0)]] + SQUARE[1:], [4], [0, 1, 2, 0, 2, 3]))
save("fuzz_vorx_plotrecords", "no_extent", plot([small(8)] * 6, 0, SQUARE, [4], [0, 1, 2]))
save("fuzz_vorx_plotrecords", "empty_box",
     plot([small(80), small(80), small(80), small(0), small(0), small(0)], 4, SQUARE, [], [0, 1, 2]))

#include "vorx/scene/gl/qorGLSLProgram.h"

#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"

namespace vorx {

namespace {

TGLSLProgram* activeProgramValue = nullptr;

const char* const glslCrLf = "\r\n";

GLenum glslShaderEnum(TShaderType type) {
    switch (type) {
        case TShaderType::stVertex: return GL_VERTEX_SHADER;
        case TShaderType::stFragment: return GL_FRAGMENT_SHADER;
        case TShaderType::stGeometry: break;
    }
    return 0x8DD9;  // GL_GEOMETRY_SHADER of GL ES 3.2
}

std::string glslUniformTypeName(GLenum type) {
    switch (type) {
        case GL_INT: return "INT";
        case GL_FLOAT: return "FLOAT";
        case GL_FLOAT_VEC2: return "FLOAT_VEC2";
        case GL_FLOAT_VEC3: return "FLOAT_VEC3";
        case GL_FLOAT_VEC4: return "FLOAT_VEC4";
        case GL_INT_VEC2: return "INT_VEC2";
        case GL_INT_VEC3: return "INT_VEC3";
        case GL_INT_VEC4: return "INT_VEC4";
        case GL_BOOL: return "BOOL";
        case GL_BOOL_VEC2: return "BOOL_VEC2";
        case GL_BOOL_VEC3: return "BOOL_VEC3";
        case GL_BOOL_VEC4: return "BOOL_VEC4";
        case GL_FLOAT_MAT2: return "FLOAT_MAT2";
        case GL_FLOAT_MAT3: return "FLOAT_MAT3";
        case GL_FLOAT_MAT4: return "FLOAT_MAT4";
        case GL_SAMPLER_2D: return "SAMPLER_2D";
        case GL_SAMPLER_CUBE: return "SAMPLER_CUBE";
        default: return format("Uniform type %d unknown", {int64_t(type)});
    }
}

// Drivers may pad the log with NULs; each becomes a line break.
std::string glslLogText(std::string raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (c == '\0') out += glslCrLf;
        else out += c;
    }
    return out;
}

bool glslIsBlank(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

}  // namespace

std::string_view shaderTypeName(TShaderType type) {
    switch (type) {
        case TShaderType::stVertex: return "Vertex";
        case TShaderType::stGeometry: return "Geometry";
        case TShaderType::stFragment: return "Fragment";
    }
    return "Vertex";
}

TGLSLProgram* activeProgram() { return activeProgramValue; }

void setActiveProgram(TGLSLProgram* program) {
    if (program == activeProgramValue) return;
    activeProgramValue = program;
    gles().glUseProgram(program ? program->programId : 0);
}

// ---- the program ------------------------------------------------------------------------------

TGLSLProgram::TGLSLProgram() {
    const TGLFeatures* features = activeGLFeatures();
    support = features ? features->shaders : TGLSupport::gsNone;
    if (support == TGLSupport::gsStandard && gles().glCreateProgram) programId = gles().glCreateProgram();
    if (programId == 0) throw EGLSLError("Creating SrProg failed");
}

TGLSLProgram::~TGLSLProgram() {
    // A later program may be made at the same address; a stale record would then skip its
    // glUseProgram.
    if (activeProgramValue == this) setActiveProgram(nullptr);
    detachAllShaders();
    if (support == TGLSupport::gsStandard && gles().glDeleteProgram) gles().glDeleteProgram(programId);
}

void TGLSLProgram::attachShader(TShaderType type, const std::string& source) {
    if (type == TShaderType::stGeometry) {
        const TGLVersion* version = activeGLVersion();
        if (!(version && version->versionAtLeast(3, 2) && support == TGLSupport::gsStandard)) {
            if (support == TGLSupport::gsNone) return;
            throw EGLSLShaderCompileError("GeomShaders unsupported");
        }
    }
    if (support != TGLSupport::gsStandard) return;

    const GLuint id = gles().glCreateShader(glslShaderEnum(type));
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    gles().glShaderSource(id, 1, &text, &length);
    try {
        gles().glCompileShader(id);
    } catch (...) {
        gles().glDeleteShader(id);
        throw EGLSLShaderCompileError(format("%s shader: compile failed", {shaderTypeName(type)}));
    }
    GLint status = GL_FALSE;
    gles().glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        const std::string log = shaderLog(id);
        gles().glDeleteShader(id);
        throw EGLSLShaderCompileError(format("%s shader: compile failed:\r\n%s", {shaderTypeName(type), log}));
    }
    gles().glAttachShader(programId, id);
    shaderIds.push_back(static_cast<int32_t>(id));
}

void TGLSLProgram::attachShaderParts(TShaderType type, const std::vector<std::string>& parts) {
    std::string source;
    for (const std::string& part : parts) {
        source += part;
        source += glslCrLf;
    }
    if (!glslIsBlank(source)) attachShader(type, source);
}

void TGLSLProgram::detachAllShaders() {
    if (support == TGLSupport::gsStandard && gles().glDetachShader)
        for (int32_t id : shaderIds) {
            gles().glDetachShader(programId, static_cast<GLuint>(id));
            gles().glDeleteShader(static_cast<GLuint>(id));
        }
    shaderIds.clear();
}

void TGLSLProgram::link() {
    if (support != TGLSupport::gsStandard) return;
    gles().glLinkProgram(programId);
    GLint status = GL_FALSE;
    gles().glGetProgramiv(programId, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) throw EGLSLProgramLinkError("SrProg: Linking failed:\r\n" + programLog());
    if (isLogEnabled() && glesLibraries().logShaderSources)
        writelnLogMultiline("GLSL", "SrProg: After Linking:\r\n" + describeProgram());
}

void TGLSLProgram::useProgram() { setActiveProgram(this); }
void TGLSLProgram::unuseProgram() { setActiveProgram(nullptr); }

TGLSLUniform TGLSLProgram::locateUniform(const std::string& name, TUniformMissing mode) {
    TGLSLUniform uniform;
    uniform.owner = this;
    uniform.name = name;
    uniform.location = gles().glGetUniformLocation(programId, name.c_str());
    if (uniform.location == -1) {
        switch (mode) {
            case TUniformMissing::umWarning: writelnWarning("GLSL", format("Uniform %s missing", {name})); break;
            case TUniformMissing::umException: throw EGLSLUniformNotFound(format("Uniform %s missing", {name}));
            case TUniformMissing::umIgnore: break;
        }
    }
    return uniform;
}

TGLSLAttribute TGLSLProgram::locateAttribute(const std::string& name) {
    TGLSLAttribute attribute = locateAttributeOptional(name);
    if (attribute.location == -1) throw EGLSLAttributeNotFound(format("Attr %s missing", {name}));
    return attribute;
}

TGLSLAttribute TGLSLProgram::locateAttributeOptional(const std::string& name) {
    TGLSLAttribute attribute;
    attribute.owner = this;
    attribute.name = name;
    attribute.location = gles().glGetAttribLocation(programId, name.c_str());
    return attribute;
}

namespace {

// The info log of a shader or a program object, read through that kind's calls.
std::string objectInfoLog(GLuint id, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint length = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string raw(static_cast<size_t>(length), '\0');
    getLog(id, length, nullptr, raw.data());
    return glslLogText(std::move(raw));
}

}  // namespace

std::string TGLSLProgram::shaderLog(GLuint id) {
    return objectInfoLog(id, gles().glGetShaderiv, gles().glGetShaderInfoLog);
}

std::string TGLSLProgram::programLog() {
    return objectInfoLog(programId, gles().glGetProgramiv, gles().glGetProgramInfoLog);
}

namespace {

using TGlslActiveQuery = void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*);

void glslListActive(GLuint program, GLenum countName, GLenum maxLengthName, TGlslActiveQuery query,
                    std::string_view errorText, std::vector<std::string>& lines) {
    GLint count = 0;
    gles().glGetProgramiv(program, countName, &count);
    const GLenum error = gles().glGetError();
    if (error == GL_INVALID_ENUM) {
        lines.push_back("  Getting vars count failed");
        return;
    }
    if (error != GL_NO_ERROR) throw EOpenGLError(error, describeGLError(error, errorText));
    GLint maxLength = 0;
    gles().glGetProgramiv(program, maxLengthName, &maxLength);
    std::string buffer(static_cast<size_t>(maxLength > 0 ? maxLength : 1), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        query(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type,
              buffer.data());
        lines.push_back(format("  Name %s, type %s, size %d",
                               {buffer.substr(0, static_cast<size_t>(length > 0 ? length : 0)),
                                glslUniformTypeName(type), int64_t(size)}));
    }
}

}  // namespace

void TGLSLProgram::listActiveUniforms(std::vector<std::string>& lines) {
    glslListActive(programId, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, gles().glGetActiveUniform,
                   "GetActiveUniforms", lines);
}

void TGLSLProgram::listActiveAttributes(std::vector<std::string>& lines) {
    glslListActive(programId, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, gles().glGetActiveAttrib,
                   "GetActiveAttribs", lines);
}

std::string TGLSLProgram::describeProgram() {
    std::string text = "SrProg support: " + std::string(glSupportName(support));
    verifyNoGLError("SrProg: Error clear");
    std::vector<std::string> lines;
    listActiveUniforms(lines);
    text += "\r\nActive uniforms:\r\n";
    for (const std::string& line : lines) text += line + glslCrLf;
    lines.clear();
    listActiveAttributes(lines);
    text += "\r\nActive attrs:\r\n";
    for (const std::string& line : lines) text += line + glslCrLf;
    for (size_t i = 0; i < shaderIds.size(); ++i) {
        text += glslCrLf + format("Shader-index %d (id %d) log:", {int64_t(i), int64_t(shaderIds[i])}) + glslCrLf;
        text += shaderLog(static_cast<GLuint>(shaderIds[i]));
    }
    text += "\r\nSrProg infos:\r\n" + programLog();
    return text;
}

// ---- uniforms ---------------------------------------------------------------------------------

template <class Call>
void TGLSLUniform::setWith(bool forceException, Call&& call) const {
    if (location == -1) return;
    const bool check = forceException || owner->uniformErrorCheck != TUniformErrorCheck::ucNone;
    if (check) verifyNoGLError("Set uniform: 1) Error clear");
    owner->useProgram();
    call();
    if (!check) return;
    const GLenum error = gles().glGetError();
    if (error == GL_NO_ERROR) return;
    if (error == GL_OUT_OF_MEMORY) {
        writelnWarning("OpenGL", format("Set uniform %s failed: out of memory", {name}));
        return;
    }
    const std::string message = format("Set uniform %s failed: ", {name}) + describeGLError(error);
    if (forceException || owner->uniformErrorCheck == TUniformErrorCheck::ucException)
        throw EGLSLUniformNotFound(message);
    writelnWarning("GLSL", message);
}

void TGLSLUniform::setValue(bool value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform1i(location, value ? 1 : 0); });
}
void TGLSLUniform::setValue(int32_t value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform1i(location, value); });
}
void TGLSLUniform::setValue(float value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform1f(location, value); });
}
void TGLSLUniform::setValue(const TVector2Single& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform2fv(location, 1, value.data); });
}
void TGLSLUniform::setValue(const TVector3Single& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform3fv(location, 1, value.data); });
}
void TGLSLUniform::setValue(const TVector4Single& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform4fv(location, 1, value.data); });
}
void TGLSLUniform::setValue(const TMatrix3Single& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniformMatrix3fv(location, 1, GL_FALSE, value.data[0].data); });
}
void TGLSLUniform::setValue(const TMatrix4Single& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniformMatrix4fv(location, 1, GL_FALSE, value.data[0].data); });
}
void TGLSLUniform::setValue(const TBooleanList& value, bool forceException) const {
    if (location == -1) return;
    TLongIntList ints;
    for (int32_t i = 0; i < value.count(); ++i) ints.add(value.items(i) ? 1 : 0);
    setValue(ints, forceException);
}
void TGLSLUniform::setValue(const TLongIntList& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform1iv(location, value.count(), value.list()); });
}
void TGLSLUniform::setValue(const TSingleList& value, bool forceException) const {
    setWith(forceException, [&] { gles().glUniform1fv(location, value.count(), value.list()); });
}
void TGLSLUniform::setValue(const TVector2SingleList& value, bool forceException) const {
    setWith(forceException, [&] {
        gles().glUniform2fv(location, value.count(), static_cast<const GLfloat*>(value.TFPSList::list()));
    });
}
void TGLSLUniform::setValue(const TVector3SingleList& value, bool forceException) const {
    setWith(forceException, [&] {
        gles().glUniform3fv(location, value.count(), static_cast<const GLfloat*>(value.TFPSList::list()));
    });
}
void TGLSLUniform::setValue(const TVector4SingleList& value, bool forceException) const {
    setWith(forceException, [&] {
        gles().glUniform4fv(location, value.count(), static_cast<const GLfloat*>(value.TFPSList::list()));
    });
}
void TGLSLUniform::setValue(const TMatrix3SingleList& value, bool forceException) const {
    setWith(forceException, [&] {
        gles().glUniformMatrix3fv(location, value.count(), GL_FALSE,
                                  static_cast<const GLfloat*>(value.TFPSList::list()));
    });
}
void TGLSLUniform::setValue(const TMatrix4SingleList& value, bool forceException) const {
    setWith(forceException, [&] {
        gles().glUniformMatrix4fv(location, value.count(), GL_FALSE,
                                  static_cast<const GLfloat*>(value.TFPSList::list()));
    });
}

// ---- attributes -------------------------------------------------------------------------------

void TGLSLAttribute::enableArray(int32_t offset, GLint size, GLenum type, bool normalized, GLsizei stride,
                                 const void* pointer) {
    if (location == -1) return;
    owner->useProgram();
    // Only the four locations of a matrix are recorded for disableArray.
    if (offset >= 0 && offset < 4) enabled[offset] = true;
    const GLuint index = static_cast<GLuint>(location + offset);
    gles().glEnableVertexAttribArray(index);
    gles().glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void TGLSLAttribute::enableArrayMatrix3(GLsizei stride, const void* pointer) {
    const char* p = static_cast<const char*>(pointer);
    for (int32_t i = 0; i < 3; ++i) enableArray(i, 3, GL_FLOAT, false, stride, p + 12 * i);
}

void TGLSLAttribute::enableArrayMatrix4(GLsizei stride, const void* pointer) {
    const char* p = static_cast<const char*>(pointer);
    for (int32_t i = 0; i < 4; ++i) enableArray(i, 4, GL_FLOAT, false, stride, p + 16 * i);
}

void TGLSLAttribute::disableArray() {
    if (location == -1) return;
    for (int32_t i = 0; i < 4; ++i)
        if (enabled[i]) gles().glDisableVertexAttribArray(static_cast<GLuint>(location + i));
}

}  // namespace vorx

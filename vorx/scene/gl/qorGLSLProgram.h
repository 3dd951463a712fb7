// One OpenGL ES program object: compiling and attaching shader sources, linking, the program in
// use, and uniforms and vertex attributes found by name.
//
// A program built for a shape does not know in advance which uniforms the generated code kept
// (the compiler drops unused ones), so what a missing uniform does is a per-program policy: warn,
// raise or ignore. GL errors around setting a uniform are only read when a caller asks for it,
// since reading them stalls the driver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLVersion.h"

namespace vorx {

class TBooleanList;
class TLongIntList;
class TSingleList;
class TVector2SingleList;
class TVector3SingleList;
class TVector4SingleList;
class TMatrix3SingleList;
class TMatrix4SingleList;

class EGLSLError : public Exception {
public:
    using Exception::Exception;
};
class EGLSLShaderCompileError : public EGLSLError {
public:
    using EGLSLError::EGLSLError;
};
class EGLSLProgramLinkError : public EGLSLError {
public:
    using EGLSLError::EGLSLError;
};
class EGLSLAttributeNotFound : public EGLSLError {
public:
    using EGLSLError::EGLSLError;
};
class EGLSLUniformInvalid : public EGLSLError {
public:
    using EGLSLError::EGLSLError;
};
class EGLSLUniformNotFound : public EGLSLUniformInvalid {
public:
    using EGLSLUniformInvalid::EGLSLUniformInvalid;
};

// Scoped: the X3D shader-part nodes use the plain names for their own stage numbers.
enum class TShaderType : uint8_t { stVertex, stGeometry, stFragment };
inline constexpr int32_t shaderTypeCount = 3;
// "Vertex", "Geometry", "Fragment".
std::string_view shaderTypeName(TShaderType type);

enum class TUniformMissing : uint8_t { umWarning = 0, umException = 1, umIgnore = 2 };
enum class TUniformErrorCheck : uint8_t { ucNone = 0, ucWarning = 1, ucException = 2 };

class TGLSLProgram;

struct TGLSLUniform {
    TGLSLProgram* owner = nullptr;
    std::string name;
    int32_t location = -1;

    void setValue(bool value, bool forceException = false) const;
    void setValue(int32_t value, bool forceException = false) const;
    void setValue(float value, bool forceException = false) const;
    void setValue(const TVector2Single& value, bool forceException = false) const;
    void setValue(const TVector3Single& value, bool forceException = false) const;
    void setValue(const TVector4Single& value, bool forceException = false) const;
    void setValue(const TMatrix3Single& value, bool forceException = false) const;
    void setValue(const TMatrix4Single& value, bool forceException = false) const;
    void setValue(const TBooleanList& value, bool forceException = false) const;
    void setValue(const TLongIntList& value, bool forceException = false) const;
    void setValue(const TSingleList& value, bool forceException = false) const;
    void setValue(const TVector2SingleList& value, bool forceException = false) const;
    void setValue(const TVector3SingleList& value, bool forceException = false) const;
    void setValue(const TVector4SingleList& value, bool forceException = false) const;
    void setValue(const TMatrix3SingleList& value, bool forceException = false) const;
    void setValue(const TMatrix4SingleList& value, bool forceException = false) const;

private:
    template <class Call>
    void setWith(bool forceException, Call&& call) const;
};

struct TGLSLAttribute {
    TGLSLProgram* owner = nullptr;
    std::string name;
    int32_t location = -1;
    // Which of location + 0 .. 3 were ever enabled (a matrix takes several locations).
    bool enabled[4] = {false, false, false, false};

    void enableArray(int32_t offset, GLint size, GLenum type, bool normalized, GLsizei stride,
                     const void* pointer);
    void enableArrayFloat(GLsizei stride, const void* pointer) { enableArray(0, 1, GL_FLOAT, false, stride, pointer); }
    void enableArrayVector2(GLsizei stride, const void* pointer) { enableArray(0, 2, GL_FLOAT, false, stride, pointer); }
    void enableArrayVector3(GLsizei stride, const void* pointer) { enableArray(0, 3, GL_FLOAT, false, stride, pointer); }
    void enableArrayVector4(GLsizei stride, const void* pointer) { enableArray(0, 4, GL_FLOAT, false, stride, pointer); }
    void enableArrayMatrix3(GLsizei stride, const void* pointer);
    void enableArrayMatrix4(GLsizei stride, const void* pointer);
    void disableArray();
};
using TGLSLAttributeList = std::vector<TGLSLAttribute>;

class TGLSLProgram : private TNonCopyable {
public:
    TGLSLProgram();
    virtual ~TGLSLProgram();

    virtual void link();
    virtual bool setupUniforms() { return true; }

    void attachShader(TShaderType type, const std::string& source);
    void attachVertexShader(const std::string& source) { attachShader(TShaderType::stVertex, source); }
    void attachFragmentShader(const std::string& source) { attachShader(TShaderType::stFragment, source); }
    // The parts joined, each followed by CR LF; nothing is attached when that is blank.
    void attachShaderParts(TShaderType type, const std::vector<std::string>& parts);
    void detachAllShaders();

    void useProgram();
    static void unuseProgram();

    TGLSLUniform locateUniform(const std::string& name) { return locateUniform(name, uniformMissing); }
    TGLSLUniform locateUniform(const std::string& name, TUniformMissing mode);
    TGLSLAttribute locateAttribute(const std::string& name);
    TGLSLAttribute locateAttributeOptional(const std::string& name);

    template <class V>
    void setUniform(const std::string& name, const V& value, bool forceException = false) {
        locateUniform(name, forceException ? TUniformMissing::umException : uniformMissing)
            .setValue(value, forceException);
    }

    std::string describeProgram();
    std::string programLog();
    std::string shaderLog(GLuint id);
    void listActiveUniforms(std::vector<std::string>& lines);
    void listActiveAttributes(std::vector<std::string>& lines);

    TGLSupport support;
    GLuint programId = 0;
    std::vector<int32_t> shaderIds;
    TUniformMissing uniformMissing = TUniformMissing::umException;
    TUniformErrorCheck uniformErrorCheck = TUniformErrorCheck::ucNone;
};

// The program made current last, or nullptr. Setting it calls glUseProgram only on a change.
TGLSLProgram* activeProgram();
void setActiveProgram(TGLSLProgram* program);

}  // namespace vorx

-- Master data and parameters: companies, units, materials and their packaging,
-- warehouses with their storage addresses, company and workstation parameters.
SET search_path = pg_catalog;

CREATE TABLE IF NOT EXISTS zelta_fis.empresa (
  codigo_empresa  numeric(4)    NOT NULL,
  razao_social    varchar(100)  NOT NULL,
  nome_fantasia   varchar(60),
  cnpj            varchar(18),
  cidade          varchar(60),
  uf              varchar(2),
  logotipo        bytea,          -- picture file (PNG or BMP) shown on printed reports
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

CREATE TABLE IF NOT EXISTS zelta_mat.unidade_medida (
  codigo_unidade_medida  varchar(6)   NOT NULL,
  descricao              varchar(40)  NOT NULL,
  CONSTRAINT pk_unidade_medida PRIMARY KEY (codigo_unidade_medida)
);

-- tipo_material: 'M' material (the only type that is counted), 'S' service,
-- 'P' fixed asset, 'C' consumable of the office.
CREATE TABLE IF NOT EXISTS zelta_mat.material (
  codigo_material        bigint        NOT NULL,
  nome                   varchar(100)  NOT NULL,
  codigo_unidade_medida  varchar(6)    NOT NULL,
  tipo_material          varchar(1)    NOT NULL DEFAULT 'M',
  codigo_barras          varchar(20),
  ativo                  numeric(1)    NOT NULL DEFAULT 1,
  CONSTRAINT pk_material PRIMARY KEY (codigo_material),
  CONSTRAINT fk_material_unidade FOREIGN KEY (codigo_unidade_medida)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida)
);
CREATE INDEX IF NOT EXISTS material_nome ON zelta_mat.material (nome);

CREATE OR REPLACE VIEW zelta_mat.v_material AS
  SELECT m.codigo_material,
         m.nome,
         m.codigo_unidade_medida,
         m.codigo_unidade_medida AS unidade_medida,
         u.descricao AS descricao_unidade_medida,
         m.tipo_material,
         m.codigo_barras,
         m.ativo
    FROM zelta_mat.material m
    JOIN zelta_mat.unidade_medida u ON u.codigo_unidade_medida = m.codigo_unidade_medida;

-- Products of a material: its packaging levels. quantidade_caixa is how many of the
-- product's unit make one unit of the material. The levels of material N are the products
-- N written with at least four digits followed by 1 (first level), 2 (second) and 0 (third).
CREATE TABLE IF NOT EXISTS zelta_ven.produto (
  codigo_produto         varchar(20)   NOT NULL,
  codigo_material        bigint        NOT NULL,
  descricao              varchar(100),
  codigo_unidade_medida  varchar(6)    NOT NULL,
  quantidade_caixa       numeric       NOT NULL,
  codigo_barras          varchar(20),
  CONSTRAINT pk_produto PRIMARY KEY (codigo_produto),
  CONSTRAINT fk_produto_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_produto_unidade FOREIGN KEY (codigo_unidade_medida)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT ck_produto_quantidade_caixa CHECK (quantidade_caixa > 0)
);
CREATE INDEX IF NOT EXISTS produto_material ON zelta_ven.produto (codigo_material);

-- Further units of a material: fator_conversao of them make one unit of the material.
CREATE TABLE IF NOT EXISTS zelta_mat.unidade_equivalente (
  codigo_material        bigint      NOT NULL,
  codigo_unidade_medida  varchar(6)  NOT NULL,
  fator_conversao        numeric     NOT NULL,
  CONSTRAINT pk_unidade_equivalente PRIMARY KEY (codigo_material, codigo_unidade_medida),
  CONSTRAINT fk_unidade_equivalente_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_unidade_equivalente_unidade FOREIGN KEY (codigo_unidade_medida)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT ck_unidade_equivalente_fator CHECK (fator_conversao > 0)
);

-- conta_contabil maps the warehouse's stock to the ledger; without it the online
-- accounting refuses to post the warehouse's stock movements.
CREATE TABLE IF NOT EXISTS zelta_mat.almoxarifado (
  codigo_almoxarifado  bigint        NOT NULL,
  nome                 varchar(60)   NOT NULL,
  codigo_empresa       numeric(4)    NOT NULL,
  ativo                numeric(1)    NOT NULL DEFAULT 1,
  conta_contabil       varchar(20),
  CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado),
  CONSTRAINT fk_almoxarifado_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);
CREATE INDEX IF NOT EXISTS almoxarifado_empresa ON zelta_mat.almoxarifado (codigo_empresa);

CREATE OR REPLACE VIEW zelta_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado,
         a.nome,
         a.codigo_empresa,
         a.ativo,
         a.conta_contabil
    FROM zelta_mat.almoxarifado a
   WHERE a.ativo = 1;

COMMENT ON VIEW zelta_mat.v_almoxarifado IS 'Active warehouses.';

CREATE TABLE IF NOT EXISTS zelta_mat.endereco_almoxarifado (
  id_endereco_almoxarifado  numeric(10)  NOT NULL,
  codigo_almoxarifado       bigint       NOT NULL,
  descricao                 varchar(60)  NOT NULL,
  CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado),
  CONSTRAINT fk_endereco_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado)
);

-- A material kept in a warehouse, with its storage address there.
CREATE TABLE IF NOT EXISTS zelta_mat.estoque (
  codigo_material           bigint       NOT NULL,
  codigo_almoxarifado       bigint       NOT NULL,
  id_endereco_almoxarifado  numeric(10),
  estoque_minimo            numeric      NOT NULL DEFAULT 0,
  CONSTRAINT pk_estoque PRIMARY KEY (codigo_material, codigo_almoxarifado),
  CONSTRAINT fk_estoque_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_estoque_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado),
  CONSTRAINT fk_estoque_endereco FOREIGN KEY (id_endereco_almoxarifado)
    REFERENCES zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado)
);

-- Materials parameters of a company. codigo_barras_saida_material = 1: the company counts
-- by barcode at counting stations.
CREATE TABLE IF NOT EXISTS zelta_mat.parametro_materiais (
  codigo_empresa                numeric(4)  NOT NULL,
  codigo_barras_saida_material  numeric(1)  NOT NULL DEFAULT 0,
  CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa),
  CONSTRAINT fk_parametro_materiais_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);

-- Materials that a company counts by barcode only (never typed in).
CREATE TABLE IF NOT EXISTS zelta_mat.material_saida_codbarras (
  codigo_empresa   numeric(4)  NOT NULL,
  codigo_material  bigint      NOT NULL,
  CONSTRAINT pk_material_saida_codbarras PRIMARY KEY (codigo_empresa, codigo_material),
  CONSTRAINT fk_material_saida_codbarras_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa),
  CONSTRAINT fk_material_saida_codbarras_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material)
);

-- Sales parameters of a company; pasta_destino_coletor is the folder of the
-- data-collector files.
CREATE TABLE IF NOT EXISTS zelta_ven.parametros (
  codigo_empresa         numeric(4)    NOT NULL,
  pasta_destino_coletor  varchar(255),
  CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
  CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);

-- Counting-station parameters per workstation and company. tipo_leitor: 'S' the label box
-- is read-only (serial reader), 'L' pasting is blocked (keyboard-wedge reader), anything
-- else ordinary typing. terminal_sem_porta_serial <> 0: Enter records nothing.
CREATE TABLE IF NOT EXISTS zelta_pcp.parametro_balanca (
  estacao                    varchar(64)  NOT NULL,
  codigo_empresa             numeric(4)   NOT NULL,
  tipo_leitor                varchar(1),
  terminal_sem_porta_serial  numeric(1)   DEFAULT 0,
  descricao                  varchar(60),
  CONSTRAINT pk_parametro_balanca PRIMARY KEY (estacao, codigo_empresa),
  CONSTRAINT fk_parametro_balanca_empresa FOREIGN KEY (codigo_empresa)
    REFERENCES zelta_fis.empresa (codigo_empresa)
);
